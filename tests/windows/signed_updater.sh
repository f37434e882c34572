#!/bin/sh
# Runs the Windows updater's test with code signing. A throw-away authority
# (scripts/dev-signing-certificate) is trusted in the prefix; in a folder of its own the test
# program runs signed by the authority's publisher, with an unsigned copy of it beside it (a
# development build), and in "installers" the stand-in installer signed by the publisher, by
# another certificate of the same authority and by an authority the prefix does not trust,
# and an MSI package signed by the publisher.
#   signed_updater.sh <source dir> <wine_prefix.sh> <prefix> <trust_test_ca.exe> <test build dir>
set -eu
source_dir=$1
wine=$2
prefix=$3
trust=$4
built=$5
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$source_dir/scripts/dev-signing-certificate" "$work/authority" publisher other
"$source_dir/scripts/dev-signing-certificate" "$work/foreign"
sign() { # CERT_DIR NAME IN OUT
  cp "$3" "$4"
  LUCIDRA_SIGN_CERT="$1/$2.p12" LUCIDRA_SIGN_PASSWORD_FILE="$1/$2.password" \
    "$source_dir/packaging/windows/sign-file" "$4"
}
program=$work/program
mkdir -p "$program/installers"
cp "$built/libsodium.dll" "$built/command_line_recorder.exe" "$program/"
cp "$built/updater_test.exe" "$program/updater_test_unsigned.exe"
sign "$work/authority" publisher "$built/updater_test.exe" "$program/updater_test.exe"
recorder=$built/command_line_recorder.exe
sign "$work/authority" publisher "$recorder" "$program/installers/publisher.exe"
sign "$work/authority" other "$recorder" "$program/installers/other.exe"
sign "$work/foreign" publisher "$recorder" "$program/installers/foreign.exe"
msibuild "$work/package.msi" -s Lucidra Brennoc "x64;1033" "{6F1C2E0A-6A4B-4C47-9E57-1C0F3D2B7A10}"
sign "$work/authority" publisher "$work/package.msi" "$program/installers/publisher.msi"

sh "$wine" run "$prefix" "$trust" "$work/authority/authority.pem"
sh "$source_dir/tests/windows/updater_wine.sh" "$wine" "$prefix" "$trust" "$program/updater_test.exe"
