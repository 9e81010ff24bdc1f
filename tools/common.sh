# What the README's commands share (tools/run-agent, tools/run-dbadmin,
# tools/run-assets, tools/run-all): sourced by them, never run. Each command
# sets `top` (the repository) before sourcing it.

# servora_build NAME BUILD-DIR TARGET...: installs what is missing, configures
# BUILD-DIR when it is new (a configured tree reconfigures itself when its
# CMake files change) and builds the targets, printing one line per target
# built; the whole output goes to BUILD-DIR/NAME-build.log, whose end is shown
# when the build fails.
servora_build() {
  local name=$1 build=$2 log
  shift 2
  bash "$top/tools/setup.sh"
  if [ ! -f "$build/CMakeCache.txt" ]; then
    echo "$name: configuring $build ..."
    cmake --no-warn-unused-cli -S "$top" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-i686.cmake" >/dev/null
  fi
  log="$build/$name-build.log"
  echo "$name: building $* in $build (the first run takes a few minutes) ..."
  if ! cmake --build "$build" --target "$@" -j"$(nproc)" 2>&1 | tee "$log" |
    awk '/^\[ *[0-9]+%\] Built target/ && !seen[$NF]++ { print "  " $0; fflush() }'; then
    tail -n 40 "$log" >&2
    return 1
  fi
}

# windows_path PATH: a host path as the programs under wine see it (drive Z:
# is the host's root).
windows_path() {
  local p=${1//\//\\}
  printf 'Z:%s' "$p"
}

# display_answers: whether an X server answers on $DISPLAY.
display_answers() {
  if command -v xdpyinfo >/dev/null 2>&1; then
    xdpyinfo >/dev/null 2>&1
    return
  fi
  local host=${DISPLAY%%:*} number=${DISPLAY#*:}
  number=${number%%.*}
  [[ $number =~ ^[0-9]+$ ]] || return 1
  if [ -z "$host" ] || [ "$host" = unix ]; then
    [ -S "/tmp/.X11-unix/X$number" ]
  else
    (exec 3<>"/dev/tcp/$host/$((6000 + number))") 2>/dev/null
  fi
}

# choose_display NAME: sets headless to 0 when DISPLAY names an X server that
# answers, else to 1; a DISPLAY without an X server behind it is said so.
choose_display() {
  headless=1
  if [ -n "${DISPLAY:-}" ]; then
    if display_answers; then
      headless=0
    else
      echo "$1: no X server answers on DISPLAY=$DISPLAY; running headless instead"
    fi
  fi
}

# server_readable_sample DIR: copies the sample inventory db/vexam/sample into
# DIR (created) so that the database server, which reads an import folder
# itself as its own user, can read it whatever the checkout's permissions.
server_readable_sample() {
  mkdir -p "$1"
  cp "$top"/db/vexam/sample/*.csv "$1/"
  chmod 755 "$1"
  chmod 644 "$1"/*.csv
}

# drive_tabrix BUILD-DIR SERVER IMPORT-DIR: works Tabrix2's real dialog
# headless (Tabrix2Drive.exe) in the prefix $WINEPREFIX: connects to SERVER
# ("host,port"), finds the master path, installs the asset database Vexam from
# the script folder db/vexam (after its access check), imports IMPORT-DIR,
# upgrades, disconnects and closes, printing every step. Fails unless install
# and import succeeded and the upgrade found the database up to date.
drive_tabrix() {
  "$top/tools/wine-run" "$1/dbadmin/Tabrix2Drive.exe" "$2" "$(windows_path "$top/db/vexam")" "$(windows_path "$3")"
}

# server_psql DATABASE PSQL-ARGUMENT...: psql on the test database server of
# `pg-server run` ($SERVORA_PG_PORT), as the cluster's owner (so a file to
# run comes on standard input: -f -).
server_psql() {
  local database=$1
  shift
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u postgres -- /usr/lib/postgresql/15/bin/psql -X -h 127.0.0.1 -p "$SERVORA_PG_PORT" -U postgres \
      -d "$database" "$@"
  else
    /usr/lib/postgresql/15/bin/psql -X -h 127.0.0.1 -p "$SERVORA_PG_PORT" -U postgres -d "$database" "$@"
  fi
}
