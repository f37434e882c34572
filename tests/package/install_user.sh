#!/usr/bin/env bash
# scripts/install-user from the release build in build/package into a temporary HOME whose path
# needs quoting: the executable, a valid desktop entry naming it, the icons, and the desktop
# finding the entry as the lucidra: handler. A second run replaces the first in place.
set -uo pipefail
root=${1:?usage: install_user.sh SOURCE_DIR PACKAGE_BUILD_DIR}
build=${2:?usage: install_user.sh SOURCE_DIR PACKAGE_BUILD_DIR}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work/ann's home" XDG_DATA_HOME="$work/ann's home/data"
mkdir -p "$HOME"
id=com.brennoc.lucidra-desktop
failures=0
check() {
  local what=$1; shift
  if "$@" >"$work/log" 2>&1; then echo "ok   $what"; else echo "FAIL $what"; cat "$work/log"; failures=$((failures + 1)); fi
}

for run in first second; do
  check "the $run install succeeds" "$root/scripts/install-user" --build "$build"
done
exe="$HOME/.local/bin/lucidra-desktop"
entry="$XDG_DATA_HOME/applications/$id.desktop"
check "the executable is the build's" cmp "$build/host/lucidra-desktop" "$exe"
check "it is executable" test -x "$exe"
check "no temporary file is left beside it" test "$(ls -A "$HOME/.local/bin")" = lucidra-desktop
check "the desktop entry is valid" desktop-file-validate "$entry"
check "it starts the installed file, quoted" grep -qxF "Exec=\"$exe\" %u" "$entry"
for icon in 32x32/apps/$id.png 128x128/apps/$id.png 256x256/apps/$id.png 512x512/apps/$id.png scalable/apps/$id.svg; do
  check "icon $icon" test -s "$XDG_DATA_HOME/icons/hicolor/$icon"
done
check "the desktop takes it as the lucidra: handler" \
  grep -qE "^\s*$id\.desktop$" <(XDG_DATA_DIRS=/nonexistent gio mime x-scheme-handler/lucidra 2>&1)

echo "$failures failure(s)"
[ "$failures" = 0 ]
