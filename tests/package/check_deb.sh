#!/usr/bin/env bash
# Checks a built .deb the way a distribution would: lintian (an error or a warning fails),
# desktop-file-validate, appstreamcli validate, and the files where the desktop looks for them.
set -uo pipefail
deb=${1:?usage: check_deb.sh PACKAGE.deb}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
check() { # check WHAT COMMAND...: runs the command, its output shown on failure
  local what=$1; shift
  if "$@" >"$work/log" 2>&1; then echo "ok   $what"; else echo "FAIL $what"; cat "$work/log"; failures=$((failures + 1)); fi
}

[ -f "$deb" ] || { echo "no package at $deb"; exit 1; }
id=com.brennoc.lucidra-desktop

check "lintian: no errors and no warnings" lintian --no-cfg --fail-on error,warning "$deb"

dpkg-deb -x "$deb" "$work/root"
check "desktop-file-validate on the desktop entry" desktop-file-validate "$work/root/usr/share/applications/$id.desktop"
check "appstreamcli validate on the metainfo" appstreamcli validate --no-net --pedantic "$work/root/usr/share/metainfo/$id.metainfo.xml"

expected_files="./usr/bin/lucidra-desktop
./usr/share/applications/$id.desktop
./usr/share/doc/lucidra-desktop/changelog.gz
./usr/share/doc/lucidra-desktop/copyright
./usr/share/icons/hicolor/128x128/apps/$id.png
./usr/share/icons/hicolor/256x256/apps/$id.png
./usr/share/icons/hicolor/32x32/apps/$id.png
./usr/share/icons/hicolor/512x512/apps/$id.png
./usr/share/icons/hicolor/scalable/apps/$id.svg
./usr/share/man/man1/lucidra-desktop.1.gz
./usr/share/metainfo/$id.metainfo.xml"
check "the package holds the program, its entry, icons, metainfo and documents" \
  test "$(cd "$work/root" && find . -type f | sort)" = "$expected_files"
for size in 32 128 256 512; do
  check "the ${size}x${size} icon is ${size} pixels" \
    grep -q "PNG image data, $size x $size" <(file "$work/root/usr/share/icons/hicolor/${size}x${size}/apps/$id.png")
done

dpkg-deb -e "$deb" "$work/control"
check "the dependencies come from the executable's libraries" \
  grep -Eq '^Depends: .*libwebkit2gtk-4\.1-0.*' "$work/control/control"
check "the library that the updater opens at run time is a dependency" \
  grep -Eq '^Depends: .*libcurl4 \(>= 7\.85\.0\)' "$work/control/control"
check "the executable itself does not link the HTTP library" \
  bash -c "! readelf -d '$work/root/usr/bin/lucidra-desktop' | grep -q 'libcurl'"
check "the maintainer scripts that refresh the caches are in it" \
  test -x "$work/control/postinst" -a -x "$work/control/postrm"

echo "$failures failure(s)"
[ "$failures" = 0 ]
