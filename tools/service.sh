# The demo maker service beside the game, as ./run and ./web start it. Sourced.

# ps_service_start PROGRAM FOLDER: starts the service PROGRAM (partysalon-service) on a free
# port of 127.0.0.1, its output in FOLDER/service.log, and once it has named its port writes
# FOLDER/service-settings.json, the game's settings pointing at it. Sets ps_service_port and
# ps_service_settings (the settings file's path). The service stops when the calling script
# exits (this sets its EXIT trap). Returns 1, with the service stopped, when it names no port within ten seconds.
ps_service_start() {
  local program=$1 folder=$2
  mkdir -p "$folder"
  local log="$folder/service.log"
  ps_service_port=""
  ps_service_settings=""
  "$program" --port 0 >"$log" 2>&1 &
  ps_service_pid=$!
  trap ps_service_stop EXIT
  local port="" _
  for _ in $(seq 200); do
    port=$(head -n 1 "$log" 2>/dev/null || true)
    [[ "$port" =~ ^[0-9]+$ ]] && break
    kill -0 "$ps_service_pid" 2>/dev/null || break
    sleep 0.05
  done
  if ! [[ "$port" =~ ^[0-9]+$ ]]; then
    ps_service_stop
    return 1
  fi
  ps_service_port=$port
  ps_service_settings="$folder/service-settings.json"
  printf '{"host": "http://127.0.0.1:%s"}\n' "$port" >"$ps_service_settings"
}

ps_service_stop() {
  [ -n "${ps_service_pid:-}" ] || return 0
  kill "$ps_service_pid" 2>/dev/null || true
  wait "$ps_service_pid" 2>/dev/null || true
  ps_service_pid=""
}
