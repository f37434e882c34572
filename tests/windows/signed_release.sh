#!/usr/bin/env bash
# scripts/release signs a Windows release: with a throw-away authority's publisher and a
# time-stamp server on loopback, the installer, and the program, its libsodium.dll and the
# uninstaller as the installer puts them in place under wine, pass `osslsigncode verify`
# against that authority, time-stamped; WebView2Loader.dll keeps the signature it came with;
# one changed byte in any signed file fails the verification.
#   signed_release.sh <source root> <wine_prefix.sh> <prefix> <built Windows program folder>
set -uo pipefail
root=$1
wine=$2
prefix=$3
program=$4
work=$(mktemp -d)
server=""
finish() {
  [ -z "$server" ] || kill "$server" 2>/dev/null
  rm -rf "$work"
}
trap finish EXIT
failures=0
check() { # WHAT, then the command that must succeed
  local what=$1
  shift
  if "$@" >"$work/check.out" 2>&1; then
    echo "ok   $what"
  else
    echo "FAIL $what"; tail -n 20 "$work/check.out"; failures=$((failures + 1))
  fi
}
fails() { ! "$@"; }

authority=$work/authority
"$root/scripts/dev-signing-certificate" "$authority" publisher || exit 1
python3 "$root/tests/windows/timestamp_server.py" "$authority" "$work/port" &
server=$!
for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.1; done
[ -s "$work/port" ] || { echo "the time-stamp server did not start"; exit 1; }

LUCIDRA_SIGN_CERT="$authority/publisher.p12" LUCIDRA_SIGN_PASSWORD_FILE="$authority/publisher.password" \
  "$root/scripts/release" --windows-program "$program" --version 1.0.1 --base-url https://127.0.0.1:8788 \
  --timestamp-url "http://127.0.0.1:$(cat "$work/port")" "$work/release" || exit 1
installer=$work/release/lucidra-desktop_1.0.1_x64-setup.exe

verify() { osslsigncode verify -CAfile "$authority/authority.pem" -TSA-CAfile "$authority/authority.pem" -in "$1"; }
verified_and_stamped() { verify "$1" && verify "$1" | grep -q "Timestamp time"; }
# The file with one byte in its middle, inside what the signature covers, changed.
changed() {
  cp "$1" "$work/changed"
  python3 -c 'import sys; p = sys.argv[1]; d = bytearray(open(p, "rb").read()); d[len(d) // 2] ^= 1; open(p, "wb").write(d)' "$work/changed"
  echo "$work/changed"
}

check "the installer verifies, time-stamped" verified_and_stamped "$installer"
check "  one changed byte in it fails" fails verify "$(changed "$installer")"

# Installed in place (/D) under wine; the uninstaller then runs in place (_?=) and leaves itself.
installed=$work/installed
sh "$wine" run "$prefix" "$installer" /S "/D=Z:${installed//\//\\}" || { echo "FAIL the signed installer does not install"; exit 1; }
for file in lucidra-desktop.exe libsodium.dll uninstall.exe; do
  check "the installed $file verifies, time-stamped" verified_and_stamped "$installed/$file"
  check "  one changed byte in it fails" fails verify "$(changed "$installed/$file")"
done
check "the build folder's program is left as built" fails cmp -s "$program/lucidra-desktop.exe" "$installed/lucidra-desktop.exe"
check "WebView2Loader.dll is installed as it came, with its own signature" \
  cmp "$program/WebView2Loader.dll" "$installed/WebView2Loader.dll"
sh "$wine" run "$prefix" "$installed/uninstall.exe" /S "_?=Z:${installed//\//\\}"

echo "$failures failure(s)"
[ "$failures" = 0 ]
