#!/usr/bin/env bash
# The asset database's install through Tabrix2 (install_bench.exe: the real
# dialog's Install, which runs CheckAccess.VXB and then INSTALL.VXB) against
# the same SQL files run with psql, one psql per file in the script's order,
# on the test server of `pg-server run --master`. Each round starts from a
# server without the asset database. Prints the best and the median of each
# and their ratios to psql's. Run through build/dbadmin/run-install-bench
# [ROUNDS], which sets INSTALL_BENCH_EXE, VEXAM_SCRIPT_FOLDER and the prefix.
set -euo pipefail
rounds=${1:-5}
top=$(cd "$(dirname "$0")/../.." && pwd)
. "$top/tools/common.sh"
scripts=$VEXAM_SCRIPT_FOLDER

# The files the two scripts run, each with its database.
files=()
for script in CheckAccess.VXB INSTALL.VXB; do
  while IFS=, read -r command database name _ || [ -n "$command" ]; do
    name=${name%$'\r'}
    case ${command,,} in
      execfile) files+=("${database,,}:$scripts/$name") ;;
      installsp) files+=("${database,,}:$scripts/${database}_$name.sql") ;;
    esac
  done <"$scripts/$script"
done

now() { date +%s.%N; }
drop() { PGOPTIONS="-c client_min_messages=warning" server_psql master -q -c "DROP DATABASE IF EXISTS vexam" </dev/null >/dev/null; }
since() { awk -v now="$(now)" -v start="$1" 'BEGIN { printf "%.4f", now - start }'; }
# The median and the best of numbers on standard input.
stats() { sort -g | awk '{ v[NR] = $1 } END { printf "%.3f %.3f\n", v[int((NR + 1) / 2)], v[1] }'; }

# The files in runs of one database each, for one psql per run.
runs=() previous=
for f in "${files[@]}"; do
  if [ "${f%%:*}" = "$previous" ]; then
    runs[-1]+=" ${f#*:}"
  else
    runs+=("${f%%:*}:${f#*:}")
  fi
  previous=${f%%:*}
done

psql_times=() session_times=() click_times=() program_times=()
for round in $(seq "$rounds"); do
  drop
  start=$(now)
  for f in "${files[@]}"; do
    server_psql "${f%%:*}" -q -v ON_ERROR_STOP=1 -f - <"${f#*:}" >/dev/null
  done
  psql_times+=("$(since "$start")")
  drop
  start=$(now)
  for r in "${runs[@]}"; do
    # shellcheck disable=SC2086
    cat ${r#*:} | server_psql "${r%%:*}" -q -v ON_ERROR_STOP=1 -f - >/dev/null
  done
  session_times+=("$(since "$start")")
  drop
  start=$(now)
  out=$("$top/tools/wine-run" "$INSTALL_BENCH_EXE" "$SERVORA_PG_SERVER" "$(windows_path "$scripts")")
  program_times+=("$(since "$start")")
  click_times+=("$(sed -n 's/^install \([0-9.]*\).*/\1/p' <<<"$out")")
done
drop

read -r psql_median psql_best < <(printf '%s\n' "${psql_times[@]}" | stats)
read -r session_median session_best < <(printf '%s\n' "${session_times[@]}" | stats)
read -r click_median click_best < <(printf '%s\n' "${click_times[@]}" | stats)
read -r program_median program_best < <(printf '%s\n' "${program_times[@]}" | stats)
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
echo "Installing the asset database: ${#files[@]} SQL files (CheckAccess.VXB, INSTALL.VXB), $rounds rounds;"
echo "ratios of the medians to psql's, one process per file and one per database in turn"
line() { printf '  %-52s median %6.3f s  best %6.3f s%s\n' "$@"; }
line "psql, one process per file (baseline)" "$psql_median" "$psql_best" ""
line "psql, one process per database in turn (${#runs[@]})" "$session_median" "$session_best" ""
line "Tabrix2's Install, from the click to its end" "$click_median" "$click_best" \
  "  $(ratio "$click_median" "$psql_median")x  $(ratio "$click_median" "$session_median")x"
line "Tabrix2, the whole program (start, connect, find)" "$program_median" "$program_best" \
  "  $(ratio "$program_median" "$psql_median")x  $(ratio "$program_median" "$session_median")x"
