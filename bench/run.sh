#!/usr/bin/env bash
# Times the report against two yardsticks, each pair in turn, so that a slow
# spell of the machine falls on both sides of a ratio:
#
#   - the walk: the report and walk_baseline (a compiled loop stepping the
#     same cursor, no runtime) on companies tables of 1,000, 100,000 and
#     1,000,000 records. Per size: the median wall time of both, the median
#     of the paired ratios, the peak resident memory of both; then what one
#     record costs each of them (from the difference between the largest and
#     the smallest table).
#   - the start: the report on the sample installation and /bin/true, many
#     pairs; the median of each and of the paired ratios.
#
#   bench/run.sh BUILD_DIR    (RUNS=n rounds of the walk, 7 by default;
#                              STARTS=n pairs of the start, 51 by default)
#
# Ratios hold on a busy machine; absolute times do not. Every run is timed
# by spawn_timer (fork to wait, peak memory from the kernel). The tables and
# control files are made with quillmark-control in a temporary directory,
# removed at the end.
set -euo pipefail

if [ $# -ne 1 ]; then
  echo "usage: bench/run.sh BUILD_DIR" >&2
  exit 2
fi
build=$(cd "$1" 2>/dev/null && pwd) || { echo "run.sh: no directory $1" >&2; exit 2; }
report=$build/quillmark
tool=$build/quillmark-control
baseline=$build/bench/walk_baseline
timer=$build/bench/spawn_timer
bare=/bin/true
for program in "$report" "$tool" "$baseline" "$timer" "$bare"; do
  [ -x "$program" ] || { echo "run.sh: $program is missing; build first" >&2; exit 1; }
done
sample=$(cd "$(dirname "$0")/../sample" && pwd)

whole_number_above_0() {
  case $2 in
    '' | *[!0-9]* | 0) echo "run.sh: $1 must be a whole number above 0" >&2; exit 2 ;;
  esac
}
runs=${RUNS:-7}
starts=${STARTS:-51}
whole_number_above_0 RUNS "$runs"
whole_number_above_0 STARTS "$starts"
sizes=(1000 100000 1000000)

work=$(mktemp -d "${TMPDIR:-/tmp}/quillmark-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

# The programs timed are copies without debugging information, as make
# install and the package ship them: a build tree's program carries some
# 10 MB of it, which none of the runs reads but which still made the start
# about 5% slower.
mkdir "$work/programs"
strip -o "$work/programs/quillmark" "$report"
strip -o "$work/programs/walk_baseline" "$baseline"
report=$work/programs/quillmark
baseline=$work/programs/walk_baseline

# The middle value of the numbers given (the lower middle for an even count).
median() {
  printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}

# One timed run of a program in directory $1: sets run_wall, run_cpu,
# run_kib, and notes the first failure of a run.
failure_note=
time_once() {
  local dir=$1 status
  shift
  read -r run_wall run_cpu run_kib status < <("$timer" "$dir" "$@")
  if [ "$status" -ne 0 ] && [ -z "$failure_note" ]; then
    failure_note="note: $1 exited with $status in $dir; the figures do not time a whole run"
  fi
}

# The commands timed, by name (time_pair reaches them by reference).
# shellcheck disable=SC2034
{
  command_report=("$report" //GT:std)
  command_baseline=("$baseline")
  command_bare=("$bare")
}

# Figures gathered per key (a program and a table size): lists of wall and
# CPU microseconds, peak KiB and paired ratios, blank-separated.
declare -A wall cpu kib wall_ratio cpu_ratio

# The two commands of a pair (named by the arrays above) in directory $2,
# in turn: the first one first in odd rounds and second in even ones. The
# figures go under the keys "$5 $3" and "$5 $4", the ratios under "$5".
time_pair() {
  local round=$1 dir=$2 first=$3 second=$4 key=$5
  local -n a=command_$first b=command_$second
  local a_wall a_cpu b_wall b_cpu b_kib
  if [ $((round % 2)) -eq 0 ]; then
    time_once "$dir" "${b[@]}"
    b_wall=$run_wall b_cpu=$run_cpu b_kib=$run_kib
  fi
  time_once "$dir" "${a[@]}"
  a_wall=$run_wall a_cpu=$run_cpu
  wall["$key $first"]+="$run_wall " cpu["$key $first"]+="$run_cpu " kib["$key $first"]+="$run_kib "
  if [ $((round % 2)) -eq 1 ]; then
    time_once "$dir" "${b[@]}"
    b_wall=$run_wall b_cpu=$run_cpu b_kib=$run_kib
  fi
  wall["$key $second"]+="$b_wall " cpu["$key $second"]+="$b_cpu " kib["$key $second"]+="$b_kib "
  wall_ratio[$key]+="$(ratio "$a_wall" "$b_wall") " cpu_ratio[$key]+="$(ratio "$a_cpu" "$b_cpu") "
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", (b > 0 ? a / b : 0) }'; }
ms() { awk -v us="$1" 'BEGIN { printf "%.2f", us / 1000 }'; }
# shellcheck disable=SC2086  # the lists split on blanks on purpose
median_of() { local -n list=$1; median ${list[$2]}; }
# "wall (cpu)" in milliseconds, the medians of a key.
wall_and_cpu_ms() { echo "$(ms "$(median_of wall "$1")") ($(ms "$(median_of cpu "$1")"))"; }

for n in "${sizes[@]}"; do
  dir=$work/$n
  mkdir -p "$dir"
  (cd "$dir" &&
    "$tool" write CONTROLE.OVL NUMEMP=12 "NOMEMP1001=Empresa de Teste Ltda" \
      NVERSAO1=BENCH NO_HD=12345 NO_US1=5 >/dev/null &&
    "$tool" companies FIRMAS.DAT --count "$n" >/dev/null)
  counted=$(cd "$dir" && "$baseline")
  [ "$counted" = "$n" ] || { echo "run.sh: walk_baseline counted $counted of $n" >&2; exit 1; }
done
cp "$sample/CONTROLE.OVL" "$sample/FIRMAS.DAT" "$work/"

# The walk: the sizes take turns, one pair each per round.
for round in $(seq "$runs"); do
  for n in "${sizes[@]}"; do
    time_pair "$round" "$work/$n" report baseline "$n"
  done
done

# The start: the sample installation against a bare process.
for round in $(seq "$starts"); do
  time_pair "$round" "$work" report bare start
done

small=${sizes[0]}
large=${sizes[${#sizes[@]} - 1]}
# Nanoseconds per record of a program, from the smallest to the largest
# table, by the medians of the list named $1.
per_record() {
  awk -v a="$(median_of "$1" "$small $2")" -v b="$(median_of "$1" "$large $2")" \
    -v m="$small" -v n="$large" 'BEGIN { printf "%.1f", (b - a) * 1000 / (n - m) }'
}

echo "Wall time, with CPU time in brackets: medians of $runs runs, ratios of pairs run in turn."
echo "The walk: the report against walk_baseline"
printf '%9s %17s %17s %13s %12s %14s\n' records "report ms" "baseline ms" ratio \
  "report peak" "baseline peak"
for n in "${sizes[@]}"; do
  printf '%9d %17s %17s %13s %8s KiB %10s KiB\n' "$n" "$(wall_and_cpu_ms "$n report")" \
    "$(wall_and_cpu_ms "$n baseline")" \
    "$(median_of wall_ratio "$n") ($(median_of cpu_ratio "$n"))" \
    "$(median_of kib "$n report")" "$(median_of kib "$n baseline")"
done
echo "walk cost per record, $small to $large records:" \
  "report $(per_record wall report) ($(per_record cpu report)) ns," \
  "baseline $(per_record wall baseline) ($(per_record cpu baseline)) ns"
echo "The start: the report on the sample installation against $bare, $starts pairs"
echo "report $(wall_and_cpu_ms "start report") ms, $bare $(wall_and_cpu_ms "start bare") ms," \
  "ratio $(median_of wall_ratio start) ($(median_of cpu_ratio start))," \
  "report peak $(median_of kib "start report") KiB"
[ -z "$failure_note" ] || echo "$failure_note" >&2
