# Sourced by scripts/run and scripts/test: runs their steps and says how long each took, so a
# slow step shows.
#   step NAME COMMAND...   runs COMMAND, then prints "<script>: NAME took 1m 05s"
#   steps_summary          prints every step's time on one line
step_script=$(basename "$0")
step_times=()

step_duration() { if [ "$1" -ge 60 ]; then printf '%dm %02ds' $(($1 / 60)) $(($1 % 60)); else printf '%ds' "$1"; fi; }

step() {
  local name=$1 start=$SECONDS status=0
  shift
  "$@" || status=$?
  local took
  took=$(step_duration $((SECONDS - start)))
  step_times+=("$name $took")
  if [ "$status" = 0 ]; then
    echo "$step_script: $name took $took"
  else
    echo "$step_script: $name failed after $took" >&2
  fi
  return "$status"
}

steps_summary() {
  local joined
  joined=$(printf '%s, ' "${step_times[@]}")
  echo "$step_script: ${joined%, }; total $(step_duration "$SECONDS")"
}
