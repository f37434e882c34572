#!/bin/sh
# Trusts the development service's CA in the wine prefix, then runs the updater's wine test.
#   updater_wine.sh <wine_prefix.sh> <prefix> <trust_test_ca.exe> <updater_test.exe>
set -u
sh "$1" run "$2" "$3" || exit $?
exec sh "$1" run "$2" "$4"
