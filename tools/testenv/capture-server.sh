# Starting and stopping capture servers (capture_server.py) from the test
# server scripts; source it. Each server lives in DIR/capture-NAME: its port
# in "port", what it received in "received", its process id in "pid".

capture_server_py=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/capture_server.py

start_capture() { # DIR NAME PROTOCOL [CERT KEY]
  local dir=$1/capture-$2 i
  mkdir -p "$dir"
  /usr/bin/python3 "$capture_server_py" "$3" "$dir/port" "$dir/received" "${@:4}" \
    </dev/null >"$dir/log" 2>&1 &
  echo $! >"$dir/pid"
  for i in $(seq 100); do
    [ -f "$dir/port" ] && return 0
    kill -0 "$(cat "$dir/pid")" 2>/dev/null || break
    sleep 0.05
  done
  cat "$dir/log" >&2
  echo "capture server $2 did not start" >&2
  return 2
}

stop_capture() { # DIR NAME
  local file=$1/capture-$2/pid pid i
  [ -f "$file" ] || return 0
  pid=$(cat "$file")
  kill -TERM "$pid" 2>/dev/null || true
  for i in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  wait "$pid" 2>/dev/null || true  # reaped when it is our child
  rm -f "$file"
}
