#!/bin/sh
# Runs a test program beside a development service on free loopback ports (the release port
# given in LUCIDRA_DEV_RELEASE_PORT, if any), with a throw-away data folder. The program finds
# the service through LUCIDRA_TEST_API_ORIGIN, LUCIDRA_TEST_RELEASE_ORIGIN and
# LUCIDRA_TEST_RELEASE_CA (the release host's CA certificate).
#   with_devservice.sh <devservice folder> <program> [arguments...]
set -eu
service_dir=$1
shift
work=$(mktemp -d)
service=""
finish() {
  if [ -n "$service" ]; then
    kill "$service" 2>/dev/null || true
    wait "$service" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap finish EXIT
(cd "$service_dir" && LUCIDRA_DEV_API_PORT=0 LUCIDRA_DEV_RELEASE_PORT=${LUCIDRA_DEV_RELEASE_PORT:-0} \
  LUCIDRA_DEV_DATA_DIR="$work/data" exec node --import tsx src/main.ts) \
  >"$work/stdout" 2>"$work/stderr" &
service=$!
# The ready line comes once both ports listen; the line before it on stderr names them.
tries=0
until grep -q 'devservice ready' "$work/stdout"; do
  tries=$((tries + 1))
  if [ $tries -gt 600 ] || ! kill -0 "$service" 2>/dev/null; then
    echo "the development service did not start:" >&2
    cat "$work/stderr" >&2
    exit 1
  fi
  sleep 0.1
done
line=$(grep -m1 'release host on' "$work/stderr")
api=$(printf '%s\n' "$line" | sed -n 's/.*API on \(http:[^,]*\),.*/\1/p')
release=$(printf '%s\n' "$line" | sed -n 's/.*release host on \(https:[^,]*\),.*/\1/p')
ca=$(printf '%s\n' "$line" | sed -n 's/.*, CA \(.*\)$/\1/p')
export LUCIDRA_TEST_API_ORIGIN="$api" LUCIDRA_TEST_RELEASE_ORIGIN="$release"
export LUCIDRA_TEST_RELEASE_CA="$ca"
"$@"
