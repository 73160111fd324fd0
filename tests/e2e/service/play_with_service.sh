#!/usr/bin/env bash
# Plays one end-to-end script strict against the demo maker service: the service on a free port,
# a settings file pointing the runner at it, the runner's exit code as the test's, and the
# service stopped afterwards whatever happened. NAME.restart.script, when there is one, is a second
# launch on NAME's data once NAME has exited 0.
# play_with_service.sh RUNNER SERVICE CONTENT RUN_DIR SCRIPT|monkey [SERVICE ARGUMENTS...]
set -euo pipefail
runner=$1 service=$2 content=$3 run_dir=$4 script=$5
shift 5
rm -rf "$run_dir"
mkdir -p "$run_dir"
"$service" --port 0 --icons "${content}kqad/demo_icons" "$@" >"$run_dir/service.log" 2>&1 &
service_pid=$!
trap 'kill "$service_pid" 2>/dev/null || true; wait "$service_pid" 2>/dev/null || true' EXIT
port=""
for _ in $(seq 400); do
  port=$(head -n 1 "$run_dir/service.log" 2>/dev/null || true)
  [[ "$port" =~ ^[0-9]+$ ]] && break
  kill -0 "$service_pid" 2>/dev/null || break
  sleep 0.05
done
if ! [[ "$port" =~ ^[0-9]+$ ]]; then
  echo "the demo service did not start:" >&2
  cat "$run_dir/service.log" >&2
  exit 1
fi
printf '{"host": "http://127.0.0.1:%s"}\n' "$port" >"$run_dir/settings.json"
# SCRIPT "monkey" plays the monkey instead, among the catalogue's apps: however it taps, it must
# never take the child out of the game past the grown-ups' gate.
if [[ "$script" == monkey ]]; then
  summary=$("$runner" --headless --content "$content" --data "$run_dir/data" --lang en --country US \
    --settings "$run_dir/settings.json" --monkey 1500 --seed 7 2>&1 >/dev/null | tail -n 1)
  echo "$summary"
  [[ "$summary" == *", 0 ways out of the game,"* ]]
  exit
fi
# A script's "# runner OPTION VALUE" lines are options of its launch.
play() {
  local options
  read -r -a options <<<"$(sed -n 's/^# runner //p' "$1" | tr '\n' ' ')"
  "$runner" --headless --strict --content "$content" --data "$run_dir/data" --out "$run_dir/shots" \
    --lang en --country US --seed 1 --settings "$run_dir/settings.json" "${options[@]}" --script "$1"
}
play "$script"
restart=${script%.script}.restart.script
if [[ -f "$restart" ]]; then
  play "$restart"
fi
