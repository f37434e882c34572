#!/usr/bin/env bash
# scripts/release refuses, before it makes anything, what may only go to a release host on this
# machine: the development release key, and a Windows release that is unsigned, signed with a
# development certificate, or not built here to be signed; and options that cannot work together.
#   release_refusals.sh <source root>
set -uo pipefail
root=${1:?usage: release_refusals.sh SOURCE_DIR}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

"$root/scripts/dev-signing-certificate" "$work/dev" publisher >/dev/null
# A release key of its own, as a publisher has.
minisign -G -W -p "$work/release.pub" -s "$work/release.key" >/dev/null
mkdir "$work/windows"
printf 'MZ program' >"$work/windows/lucidra-desktop.exe"
printf 'MZ library' >"$work/windows/libsodium.dll"
printf 'MZ loader' >"$work/windows/WebView2Loader.dll"
printf '\177ELF program' >"$work/linux-program"
printf 'MZ installer' >"$work/setup.exe"
production=https://releases.example.test
dev=("$work/dev/publisher.p12" "$work/dev/publisher.password")

# Each row: what, the text the error must hold, then scripts/release's options.
cases=(
  "a Windows release without a certificate|a Windows release for $production must be signed|--key $work/release.key --windows-program $work/windows --base-url $production"
  "a Windows release with the development certificate|the signing certificate is a development one|--key $work/release.key --windows-program $work/windows --base-url $production --sign-cert ${dev[0]} --sign-password-file ${dev[1]}"
  "a certificate with the wrong password|cannot read the signing certificate|--key $work/release.key --windows-program $work/windows --base-url $production --sign-cert ${dev[0]} --sign-password-file $work/release.pub"
  "a ready-made Windows installer|is made with --windows-program, so that its files are signed|--key $work/release.key --artifact $work/setup.exe --base-url $production"
  "the development release key|the development release key signs only for a release host on this machine|--artifact $work/linux-program --base-url $production"
  "a host that only begins like a loopback address|the development release key signs only|--artifact $work/linux-program --base-url https://127.0.0.1.example.test"
  "a certificate without its password file|--sign-cert needs --sign-password-file|--windows-program $work/windows --sign-cert ${dev[0]}"
  "a certificate for a Linux release|--sign-cert signs a Windows release|--artifact $work/linux-program --sign-cert ${dev[0]} --sign-password-file ${dev[1]}"
  "a time-stamp server without a certificate|--timestamp-url needs a signing certificate|--windows-program $work/windows --timestamp-url http://127.0.0.1:9"
)
for row in "${cases[@]}"; do
  IFS='|' read -r what expected options <<<"$row"
  # shellcheck disable=SC2086
  env -u LUCIDRA_SIGN_CERT -u LUCIDRA_SIGN_PASSWORD_FILE -u LUCIDRA_TIMESTAMP_URL -u LUCIDRA_RELEASE_KEY \
    "$root/scripts/release" --version 1.0.1 $options "$work/out" >"$work/stdout" 2>"$work/stderr"
  status=$?
  if [ "$status" = 2 ] && grep -qF -- "$expected" "$work/stderr" && [ ! -e "$work/out" ]; then
    echo "ok   $what"
  else
    echo "FAIL $what: status $status"; cat "$work/stdout" "$work/stderr"; failures=$((failures + 1))
  fi
done

# The same settings from the environment, as a release machine keeps them.
LUCIDRA_RELEASE_KEY="$work/release.key" LUCIDRA_SIGN_CERT="${dev[0]}" LUCIDRA_SIGN_PASSWORD_FILE="${dev[1]}" \
  "$root/scripts/release" --version 1.0.1 --windows-program "$work/windows" --base-url "$production" \
  "$work/out" >"$work/stdout" 2>"$work/stderr"
if [ $? = 2 ] && grep -qF "the signing certificate is a development one" "$work/stderr"; then
  echo "ok   the development certificate from the environment"
else
  echo "FAIL the development certificate from the environment"; cat "$work/stderr"; failures=$((failures + 1))
fi

echo "$failures failure(s)"
[ "$failures" = 0 ]
