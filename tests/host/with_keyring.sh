#!/bin/sh
# Runs a command in a private D-Bus session with an unlocked gnome-keyring and a temporary HOME,
# so token store tests reach a real Secret Service without touching the user's keyring.
set -eu
for tool in dbus-run-session gnome-keyring-daemon; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed" >&2; exit 1; }
done
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data"
export XDG_RUNTIME_DIR="$home/run" LUCIDRA_TEST_SECRET_SERVICE=1
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset DISPLAY
dbus-run-session -- sh -c '
  printf "test" | gnome-keyring-daemon --unlock --components=secrets >/dev/null
  exec "$@"' sh "$@"
