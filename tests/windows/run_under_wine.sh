#!/bin/sh
# Runs a Windows test program under wine in a fresh, throw-away prefix. Exits 77 (skipped) only
# when wine itself is missing; every other problem is a failure.
set -u
program=$1

wine=""
for candidate in wine64 /usr/lib/wine/wine64 wine; do
  if command -v "$candidate" >/dev/null 2>&1; then wine=$(command -v "$candidate"); break; fi
done
if [ -z "$wine" ]; then
  echo "wine is not installed: skipping the Windows layer test"
  exit 77
fi
wineserver=$(command -v wineserver || echo "$(dirname "$wine")/wineserver")

WINEPREFIX=$(mktemp -d) || exit 1
export WINEPREFIX WINEDEBUG=-all WINEARCH=win64
# No Mono or Gecko installers, no desktop menu entries; nothing here needs them.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset DISPLAY WAYLAND_DISPLAY

finish() {
  "$wineserver" -k 2>/dev/null
  "$wineserver" -w 2>/dev/null
  rm -rf "$WINEPREFIX"
}
trap finish EXIT

"$wine" wineboot -i >/dev/null 2>&1 || { echo "wineboot failed"; exit 1; }
# Headless: windows, if anything makes one, go to the null graphics driver.
"$wine" reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1 ||
  { echo "could not select the null graphics driver"; exit 1; }
# The desktop process that wineboot left running chose its driver before the setting existed,
# and every later process takes the desktop's choice: without a restart no window can be made.
"$wineserver" -k 2>/dev/null
"$wineserver" -w 2>/dev/null
"$wine" "$program"
