#!/usr/bin/env bash
# scripts/bootstrap by group: the run group is exactly the [run] lines of the package list plus
# the UI's and the development service's npm packages, and holds nothing of the Windows build,
# the browser tests or fuzzing; the test group holds every line; only the test group asks for
# the .NET client, and when it is missing says what to install.
#   bootstrap_groups.sh <source root>
set -euo pipefail
root=$1
list="$root/scripts/debian-packages.txt"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# A PATH with the tools the bootstrap uses, and no dotnet command.
mkdir "$work/bin"
for tool in bash env dirname id dpkg-query grep node npm sed sha256sum cut cat mktemp cp rm; do
  ln -s "$(command -v "$tool")" "$work/bin/$tool"
done
no_dotnet() { PATH="$work/bin" "$@"; }

# What the list says, read apart from the bootstrap.
awk '/^\[/ { group = $0; next } /^[^#]/ && NF { print group, $1 }' "$list" >"$work/list"
sed -n 's/^\[run\] //p' "$work/list" | sort >"$work/run.expected"
cut -d' ' -f2 "$work/list" | sort >"$work/test.expected"
[ -s "$work/run.expected" ] || fail "the list has no [run] group"

for group in run test; do
  if ! no_dotnet "$root/scripts/bootstrap" --dry-run "$group" >"$work/$group.plan" 2>"$work/$group.err"; then
    fail "the dry run of the $group group failed: $(cat "$work/$group.err")"
  fi
  # Node.js comes from Debian only on a machine without one.
  sed -n 's/^debian //p' "$work/$group.plan" | grep -vx 'nodejs\|npm' | sort >"$work/$group.debian"
  diff -u "$work/$group.expected" "$work/$group.debian" >"$work/$group.diff" ||
    fail "the $group group's Debian packages differ from the list: $(cat "$work/$group.diff")"
done

forbidden=$(grep -Ei 'wine|mingw|chromium|clang|nsis|dotnet|^nuget' "$work/run.plan" || true)
[ -z "$forbidden" ] || fail "the run group holds: $forbidden"
[ "$(sed -n 's/^npm //p' "$work/run.plan" | sort | xargs)" = "devservice ui" ] ||
  fail "the run group's npm folders: $(grep '^npm' "$work/run.plan" | xargs)"
grep -qx 'npm tests/system' "$work/test.plan" || fail "the test group lacks the system tests' npm packages"
grep -q '^nuget Microsoft.Web.WebView2 ' "$work/test.plan" || fail "the test group lacks the WebView2 SDK"

# Without the .NET client and without the SDK in the cache: a tree of its own whose packages
# are all present and which has no npm folders, so only the NuGet step is left to act.
mkdir -p "$work/tree/scripts" "$work/tree/packaging/windows"
cp "$root/scripts/bootstrap" "$work/tree/scripts/"
cp "$root"/packaging/windows/*.csproj "$work/tree/packaging/windows/"
printf '[run]\nbash\n[test]\ncoreutils\n' >"$work/tree/scripts/debian-packages.txt"
if ! no_dotnet "$work/tree/scripts/bootstrap" run >"$work/run.out" 2>&1; then
  fail "the run group asked for more than present packages: $(cat "$work/run.out")"
fi
if no_dotnet "$work/tree/scripts/bootstrap" test >"$work/test.out" 2>&1; then
  fail "the test group went on without the .NET client"
elif ! grep -q 'install the .NET SDK' "$work/test.out"; then
  fail "no clear message without the .NET client: $(cat "$work/test.out")"
fi

[ "$failures" = 0 ] && echo "bootstrap groups: ok"
exit $((failures > 0))
