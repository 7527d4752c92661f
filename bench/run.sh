#!/usr/bin/env bash
# Times the report on companies tables of 1,000, 100,000 and 1,000,000
# records and prints, per size, the median wall time and the peak resident
# memory of several runs, then what walking one record costs (from the
# difference between the largest and the smallest table).
#
#   bench/run.sh BUILD_DIR          (RUNS=n sets the runs per size, 7 by default)
#
# The tables and a control file are made with quillmark-control in a
# temporary directory, removed at the end. Peak memory needs /usr/bin/time
# (Debian package "time"); without it the column reads "n/a".
set -euo pipefail

if [ $# -ne 1 ]; then
  echo "usage: bench/run.sh BUILD_DIR" >&2
  exit 2
fi
build=$(cd "$1" 2>/dev/null && pwd) || { echo "run.sh: no directory $1" >&2; exit 2; }
report=$build/quillmark
tool=$build/quillmark-control
for program in "$report" "$tool"; do
  [ -x "$program" ] || { echo "run.sh: $program is missing; build first" >&2; exit 1; }
done

runs=${RUNS:-7}
case $runs in
  '' | *[!0-9]* | 0) echo "run.sh: RUNS must be a whole number above 0" >&2; exit 2 ;;
esac
sizes=(1000 100000 1000000)

start_dir=$PWD
work=$(mktemp -d "${TMPDIR:-/tmp}/quillmark-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

time_program=
if [ -x /usr/bin/time ] && /usr/bin/time -f %M -o /dev/null true 2>/dev/null; then
  time_program=/usr/bin/time
fi

# Microseconds since the epoch (taken without starting a process where the
# shell can tell the time itself).
now_us() {
  if [ -n "${EPOCHREALTIME:-}" ]; then
    local t=${EPOCHREALTIME/[.,]/}
    now=$((10#$t))
  else
    now=$(($(date +%s%N) / 1000))
  fi
}

# The middle value of the numbers given (the lower middle for an even count).
median() {
  printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}

# One run in the installation directory $1: sets run_us, run_kib, run_status.
# The time is taken around the report alone; the peak memory comes from a
# second run under time, whose own start would blur the time.
run_once() {
  local start
  cd "$1"
  set +e
  now_us
  start=$now
  "$report" //GT:std </dev/null >/dev/null 2>"$work/stderr"
  run_status=$?
  now_us
  set -e
  run_us=$((now - start))
  run_kib=n/a
  if [ -n "$time_program" ]; then
    # time writes a note before the figure when the program failed.
    "$time_program" -f %M -o "$work/rss" "$report" //GT:std </dev/null >/dev/null 2>/dev/null || true
    run_kib=$(tail -n 1 "$work/rss")
  fi
  cd "$start_dir"
}

for n in "${sizes[@]}"; do
  dir=$work/$n
  mkdir -p "$dir"
  (cd "$dir" &&
    "$tool" write CONTROLE.OVL NUMEMP=12 "NOMEMP1001=Empresa de Teste Ltda" \
      NVERSAO1=BENCH NO_HD=12345 NO_US1=5 &&
    "$tool" companies FIRMAS.DAT --count "$n")
done

# The sizes take turns, one run each per round, so that a slow spell of the
# machine falls on all of them rather than on one.
declare -A times peaks
status_note=
for _ in $(seq "$runs"); do
  for n in "${sizes[@]}"; do
    run_once "$work/$n"
    times[$n]+="$run_us "
    peaks[$n]+="$run_kib "
    if [ "$run_status" -ne 0 ] && [ -z "$status_note" ]; then
      status_note="note: quillmark exited with $run_status ($(head -c 200 "$work/stderr" | tr '\n' ' ')); the figures do not time a whole report"
    fi
  done
done

declare -A median_us
printf '%10s %14s %12s\n' records "median wall" "peak memory"
for n in "${sizes[@]}"; do
  # shellcheck disable=SC2086  # the lists split on blanks on purpose
  median_us[$n]=$(median ${times[$n]})
  # shellcheck disable=SC2086
  if [ "${peaks[$n]%% *}" = n/a ]; then peak=n/a; else peak="$(median ${peaks[$n]}) KiB"; fi
  printf '%10d %11.1f ms %12s\n' "$n" "$(awk -v us="${median_us[$n]}" 'BEGIN { print us / 1000 }')" "$peak"
done

small=${sizes[0]}
large=${sizes[${#sizes[@]} - 1]}
awk -v a="${median_us[$small]}" -v b="${median_us[$large]}" -v m="$small" -v n="$large" \
  'BEGIN { printf "walk cost per record: %.1f ns (from %d to %d records)\n", (b - a) * 1000 / (n - m), m, n }'
[ -z "$status_note" ] || echo "$status_note" >&2
