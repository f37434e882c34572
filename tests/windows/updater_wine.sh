#!/bin/sh
# Trusts the development service's CA in the wine prefix, then runs a wine test program there.
#   updater_wine.sh <wine_prefix.sh> <prefix> <trust_test_ca.exe> <test program> [arguments...]
set -u
sh "$1" run "$2" "$3" || exit $?
script=$1
prefix=$2
shift 3
exec sh "$script" run "$prefix" "$@"
