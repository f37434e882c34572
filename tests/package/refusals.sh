#!/usr/bin/env bash
# scripts/package and the package_deb step refuse anything but a release configuration with its
# own update key, before building anything.
set -uo pipefail
root=${1:?usage: refusals.sh SOURCE_DIR}
dev_key=$(head -n1 "$root/devservice/keys/release-dev.pubkey.b64")
test_key=$(head -n1 "$root/tests/package/test-release.pubkey.b64")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
touch "$work/lucidra-desktop" && chmod +x "$work/lucidra-desktop"
failures=0

# Runs the command with no release setting in the environment; it must fail with status 2,
# say `expected` on the error stream, and build nothing.
expect_refusal() {
  local what=$1 expected=$2; shift 2
  local status
  env -u LUCIDRA_SERVICE_ORIGIN -u LUCIDRA_ACCOUNTS_ORIGIN -u LUCIDRA_CSP_CONNECT_EXTRA \
    -u LUCIDRA_CSP_FRAME -u LUCIDRA_UPDATE_ENDPOINT -u LUCIDRA_UPDATE_PUBKEY \
    "$@" >"$work/out" 2>"$work/err"
  status=$?
  if [ "$status" = 2 ] && grep -qF -- "$expected" "$work/err" && [ ! -e "$work/build" ] &&
     [ -z "$(ls "$work" | grep '\.deb$')" ]; then
    echo "ok   $what"
  else
    echo "FAIL $what: status $status"; cat "$work/out" "$work/err"; failures=$((failures + 1))
  fi
}

release=(--service-origin https://api.example.test --accounts-origin https://accounts.example.test
         --csp-connect-extra https://releases.example.test --csp-frame https://accounts.example.test
         --update-endpoint https://releases.example.test/releases/latest/download/latest.json)

expect_refusal "no settings at all" "release settings are required; missing: LUCIDRA_SERVICE_ORIGIN LUCIDRA_ACCOUNTS_ORIGIN LUCIDRA_CSP_CONNECT_EXTRA LUCIDRA_CSP_FRAME LUCIDRA_UPDATE_ENDPOINT LUCIDRA_UPDATE_PUBKEY" \
  "$root/scripts/package" --build "$work/build"
expect_refusal "every setting but the key" "missing: LUCIDRA_UPDATE_PUBKEY" \
  "$root/scripts/package" --build "$work/build" "${release[@]}"
expect_refusal "an empty setting from the environment" "missing: LUCIDRA_CSP_FRAME" \
  env LUCIDRA_UPDATE_PUBKEY="$test_key" LUCIDRA_CSP_FRAME= \
  "$root/scripts/package" --build "$work/build" "${release[@]:0:6}" "${release[@]:8}"
expect_refusal "the development release key" "LUCIDRA_UPDATE_PUBKEY is the development release key" \
  "$root/scripts/package" --build "$work/build" "${release[@]}" --update-pubkey "$dev_key"

# The package_deb step of a build: what it is given by a development build and by others.
make_deb=("$root/packaging/linux/make-deb" --executable "$work/lucidra-desktop" --version 1.0.0 --out "$work")
expect_refusal "a development build's package_deb" "release settings are required: this is a development configuration (LUCIDRA_RELEASE=OFF)" \
  "${make_deb[@]}" --release OFF --bundle-type unknown --update-pubkey "$dev_key"
expect_refusal "a release build that trusts the development key" "LUCIDRA_UPDATE_PUBKEY is the development release key" \
  "${make_deb[@]}" --release ON --bundle-type deb --update-pubkey "$dev_key"
expect_refusal "a release build for another bundle type" "a .deb needs LUCIDRA_BUNDLE_TYPE=deb" \
  "${make_deb[@]}" --release ON --bundle-type nsis --update-pubkey "$test_key"

echo "$failures failure(s)"
[ "$failures" = 0 ]
