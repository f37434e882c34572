#!/bin/sh
# The host's folders are layers; a file includes only its own folder and the layers below it.
# From the bottom: base, platform, settings and updater, manifest, shell, shell/gtk and shell/win32, then the
# program's assembly in host/ itself. Prints every include that runs back up.
set -eu
host=${1:?usage: include_layers.sh HOST_DIR}
cd "$host"

layer() {
  case "$1" in
    base/*) echo 0 ;;
    platform/*) echo 1 ;;
    settings/*|updater/*) echo 2 ;;
    manifest/*) echo 3 ;;
    shell/gtk/*|shell/win32/*) echo 5 ;;
    shell/*) echo 4 ;;
    *) echo 6 ;;
  esac
}

folder() { case "$1" in shell/gtk/*) echo shell/gtk ;; shell/win32/*) echo shell/win32 ;; */*) echo "${1%%/*}" ;; *) echo . ;; esac; }

bad=0
for file in $(find . -name '*.h' -o -name '*.cpp' | sed 's|^\./||' | sort); do
  from=$(layer "$file")
  for target in $(sed -n 's/^#include "\([^"]*\/[^"]*\)".*/\1/p' "$file"); do
    [ -e "$target" ] || continue  # generated or outside host/
    to=$(layer "$target")
    if [ "$(folder "$file")" != "$(folder "$target")" ] && [ "$to" -ge "$from" ]; then
      echo "$file includes $target, which is not below it"
      bad=1
    fi
  done
done
[ "$bad" = 0 ] && echo "every include of host/ points down"
exit "$bad"
