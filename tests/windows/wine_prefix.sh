#!/bin/sh
# One wine prefix shared by the Windows tests of a CTest run, booted once:
#   wine_prefix.sh setup DIR               boots a fresh prefix in DIR
#   wine_prefix.sh run DIR PROGRAM [ARG…]  runs a program there, then ends what it left running
#   wine_prefix.sh cleanup DIR             ends the prefix's processes and removes it
# Exits 77 (skipped) only when wine itself is missing; every other problem is a failure.
set -u
action=$1
WINEPREFIX=$2
shift 2

wine=""
for candidate in wine64 /usr/lib/wine/wine64 wine; do
  if command -v "$candidate" >/dev/null 2>&1; then wine=$(command -v "$candidate"); break; fi
done
if [ -z "$wine" ]; then
  echo "wine is not installed: skipping the Windows test"
  exit 77
fi
wineserver=$(command -v wineserver || echo "$(dirname "$wine")/wineserver")

export WINEPREFIX WINEDEBUG=-all WINEARCH=win64
# No Mono or Gecko installers, no desktop menu entries; nothing here needs them.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset DISPLAY WAYLAND_DISPLAY

stop() {
  "$wineserver" -k 2>/dev/null
  "$wineserver" -w 2>/dev/null
}

case "$action" in
  setup)
    rm -rf "$WINEPREFIX"
    mkdir -p "$WINEPREFIX" || exit 1
    "$wine" wineboot -i >/dev/null 2>&1 || { echo "wineboot failed"; stop; exit 1; }
    # Headless: windows, if anything makes one, go to the null graphics driver.
    "$wine" reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1 ||
      { echo "could not select the null graphics driver"; stop; exit 1; }
    # The desktop process that wineboot left running chose its driver before the setting
    # existed, and every later process takes the desktop's choice: without a restart no window
    # can be made.
    stop
    ;;
  run)
    [ -d "$WINEPREFIX" ] || { echo "no wine prefix in $WINEPREFIX"; exit 1; }
    "$wine" "$@"
    status=$?
    stop
    exit $status
    ;;
  cleanup)
    stop
    rm -rf "$WINEPREFIX"
    ;;
  *)
    echo "usage: wine_prefix.sh setup|run|cleanup DIR [PROGRAM ARG…]"
    exit 2
    ;;
esac
