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
#   - the walk's instructions a record, counted by callgrind (valgrind),
#     of the report and of walk_baseline: the difference between the
#     largest and the smallest table.
#   - the inventory: quillmark-control inventory and inventory_floor (a
#     compiled loop doing the least any reader of an installation must do)
#     over 1,000 and 10,000 copies of the sample installation; per size the
#     medians and the paired ratio, the peak memory of both, and the system
#     calls and directory scans per installation (counted by strace). Where
#     the inventory reads several installations at once (--jobs), also
#     --jobs 2 against --jobs 1, and --jobs 16 with its peak memory; what
#     the peak grows by for each installation more (the table's rows wait
#     in memory), and the table's peak over 100,000 copies.
#   - the share: the same over the 1,000 copies seen through slow_fs, a
#     file server that waits 1 ms before it answers each call (FUSE; as
#     root, with /dev/fuse): the inventory against inventory_floor alone,
#     and --jobs 16 against 16 floors side by side, each on a slice.
#   - the search: quillmark-control inventory --recursive and find -type d
#     over 20,000 empty directories side by side, and over a chain of
#     directories 3,000 deep.
# Beside the figures, the targets each figure is held to, passed or failed.
#
#   bench/run.sh BUILD_DIR    (RUNS=n rounds of the walk, of the inventory
#                              and of the search, 7 by default;
#                              STARTS=n pairs of the start, 51 by default;
#                              SHARE_RUNS=n rounds on the share, 3 by default;
#                              SHARE_DELAY_US=n the share's delay, 1000)
#
# Ratios hold on a busy machine; absolute times do not. Every run is timed
# by spawn_timer (fork to wait, peak memory from the kernel). The tables and
# control files are made with quillmark-control in a temporary directory,
# removed at the end, after the share is unmounted (on every way out).
set -euo pipefail

if [ $# -ne 1 ]; then
  echo "usage: bench/run.sh BUILD_DIR" >&2
  exit 2
fi
build=$(cd "$1" 2>/dev/null && pwd) || { echo "run.sh: no directory $1" >&2; exit 2; }
report=$build/quillmark
tool=$build/quillmark-control
baseline=$build/bench/walk_baseline
floor=$build/bench/inventory_floor
timer=$build/bench/spawn_timer
slow_fs=$build/bench/slow_fs
bare=/bin/true
for program in "$report" "$tool" "$baseline" "$floor" "$timer" "$bare"; do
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
share_runs=${SHARE_RUNS:-3}
share_delay_us=${SHARE_DELAY_US:-1000}
whole_number_above_0 RUNS "$runs"
whole_number_above_0 STARTS "$starts"
whole_number_above_0 SHARE_RUNS "$share_runs"
whole_number_above_0 SHARE_DELAY_US "$share_delay_us"
sizes=(1000 100000 1000000)

work=$(mktemp -d "${TMPDIR:-/tmp}/quillmark-bench.XXXXXX")
share=$work/share
# The share is unmounted before the directory goes, whatever ends the run;
# the removal never crosses into a mount that could not be undone.
clean_up() {
  if mountpoint -q "$share" 2>/dev/null; then
    fusermount3 -u "$share" 2>/dev/null || umount "$share" 2>/dev/null || umount -l "$share" || true
  fi
  rm -rf --one-file-system "$work"
}
trap clean_up EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# The programs timed are copies without debugging information, as make
# install and the package ship them: a build tree's program carries some
# 10 MB of it, which none of the runs reads but which still made the start
# about 5% slower.
mkdir "$work/programs"
for program in "$report" "$tool" "$baseline" "$floor"; do
  strip -o "$work/programs/${program##*/}" "$program"
done
# N floors side by side, each on a consecutive slice of the directories:
#   floors.sh N FLOOR DIR...      (exits 1 when any floor does)
cat >"$work/programs/floors.sh" <<'SCRIPT'
#!/usr/bin/env bash
n=$1 floor=$2
shift 2
names=("$@") pids=() status=0
for ((i = 0; i < n; i++)); do
  from=$((${#names[@]} * i / n)) to=$((${#names[@]} * (i + 1) / n))
  [ "$to" -gt "$from" ] || continue
  "$floor" "${names[@]:from:to-from}" &
  pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
exit "$status"
SCRIPT
chmod +x "$work/programs/floors.sh"
floors=$work/programs/floors.sh
report=$work/programs/quillmark
baseline=$work/programs/walk_baseline
inventory=$work/programs/quillmark-control
floor=$work/programs/inventory_floor

# The middle value of the numbers given (the lower middle for an even count).
median() {
  printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}

# One timed run of a program in directory $1: sets run_wall, run_cpu,
# run_kib, and notes the first failure of a run (an exit status other than
# 0 and $tolerated_status).
failure_note=
tolerated_status=0
time_once() {
  local dir=$1 status
  shift
  read -r run_wall run_cpu run_kib status < <("$timer" "$dir" "$@")
  if [ "$status" -ne 0 ] && [ "$status" -ne "$tolerated_status" ] && [ -z "$failure_note" ]; then
    failure_note="note: $1 exited with $status in $dir; the figures do not time a whole run"
  fi
}

# The commands timed, by name (time_pair reaches them by reference).
# shellcheck disable=SC2034
{
  command_report=("$report" //GT:std)
  command_baseline=("$baseline")
  command_bare=("$bare")
  # Set per estate and per tree below.
  command_inventory=()
  command_floor=()
  command_search=()
  command_find=()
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
# "pass" or "FAIL": $1 held to at_most or at_least $3.
verdict() {
  awk -v v="$1" -v way="$2" -v limit="$3" \
    'BEGIN { ok = way == "at_most" ? v <= limit : v >= limit; print (ok ? "pass" : "FAIL") }'
}
ms() { awk -v us="$1" 'BEGIN { printf "%.2f", us / 1000 }'; }
# What the peak grew by for each installation more, in bytes: $1 KiB at
# $3 installations, $2 KiB at $4.
bytes_each() {
  awk -v a="$1" -v b="$2" -v m="$3" -v n="$4" 'BEGIN { printf "%.0f", (b - a) * 1024 / (n - m) }'
}
# The table keeps each installation's row, some 100 bytes of text, and
# little else that grows with the installations.
table_row_bytes=256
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

# The estates: directories i00001, i00002, ... each holding a copy of the
# sample installation, made in one process.
estates=(1000 10000)
make_estate() {
  perl -MFile::Copy -e '
    my ($dir, $count, @files) = @ARGV;
    mkdir $dir or die "$dir: $!";
    for my $i (1 .. $count) {
      my $installation = sprintf("%s/i%05d", $dir, $i);
      mkdir $installation or die "$installation: $!";
      copy($_, $installation) or die "$_: $!" for @files;
    }' "$1" "$2" "$sample/CONTROLE.OVL" "$sample/FIRMAS.DAT"
}
for n in "${estates[@]}"; do
  make_estate "$work/estate-$n" "$n"
done
# Whether the inventory reads several installations at once; the rows
# that need it say so when it does not.
jobs=false
"$inventory" inventory --jobs 1 "$work/estate-1000/i00001" >/dev/null 2>&1 && jobs=true
one_at_a_time=()
$jobs && one_at_a_time=(--jobs 1)
# The commands over the installations of an estate, named as the user
# names them: by a wildcard in the estate's directory ($1: 1000 or 10000).
# shellcheck disable=SC2034  # time_pair and count_side reach them by reference
use_estate() {
  local names
  mapfile -t names < <(cd "$work/estate-$1" && printf '%s\n' i*)
  command_inventory=("$inventory" inventory "${one_at_a_time[@]}" "${names[@]}")
  command_floor=("$floor" "${names[@]}")
  command_jobs2=("$inventory" inventory --jobs 2 "${names[@]}")
  command_jobs16=("$inventory" inventory --jobs 16 "${names[@]}")
  command_floors16=("$floors" 16 "$floor" "${names[@]}")
}
for round in $(seq "$runs"); do
  for n in "${estates[@]}"; do
    use_estate "$n"
    time_pair "$round" "$work/estate-$n" inventory floor "estate $n"
    if $jobs; then
      time_pair "$round" "$work/estate-$n" jobs2 inventory "jobs2 $n"
      time_pair "$round" "$work/estate-$n" jobs16 inventory "jobs16 $n"
    fi
  done
done

# The table at 100,000 installations: its rows wait in memory, as the texts
# they show, until their widths are known, so its peak grows with them. One
# run over a tree of that many copies, found as --recursive finds them.
table_most=100000
make_estate "$work/estate-$table_most" "$table_most"
time_once "$work/estate-$table_most" "$inventory" inventory --recursive .
table_wall=$run_wall table_kib=$run_kib
rm -rf "${work:?}/estate-$table_most"

# System calls and directory scans (getdents64 calls) per installation,
# counted by strace: sets counted_calls and counted_scans.
count_calls() {
  local dir=$1 n=$2 trace=$work/strace.txt
  shift 2
  (cd "$dir" && strace -f -c -o "$trace" "$@" >/dev/null 2>&1) || true
  counted_calls=$(awk -v n="$n" '$NF == "total" { printf "%.1f", $4 / n }' "$trace")
  counted_scans=$(awk -v n="$n" '$NF == "getdents64" { printf "%.1f", $4 / n }' "$trace")
}
# The same for the command named (as time_pair names them).
count_side() {
  local -n command=command_$3
  count_calls "$1" "$2" "${command[@]}"
}
declare -A calls scans
if command -v strace >/dev/null; then
  for n in "${estates[@]}"; do
    use_estate "$n"
    for side in inventory floor; do
      count_side "$work/estate-$n" "$n" "$side"
      calls["$n $side"]=$counted_calls scans["$n $side"]=$counted_scans
    done
  done
fi

# The share: the 1,000 copies seen through slow_fs, mounted where the
# machine lets it (as root, with /dev/fuse); otherwise one line says why
# not and the run goes on without it.
share_note=
mount_share() {
  if [ ! -x "$slow_fs" ]; then
    share_note="the build has no slow_fs: it needs libfuse3 (scripts/install-deps.sh installs it)"
    return 1
  fi
  if [ "$(id -u)" -ne 0 ]; then
    share_note="not root: only root mounts the share here"
    return 1
  fi
  [ -e /dev/fuse ] || modprobe fuse 2>/dev/null || true
  if [ ! -e /dev/fuse ]; then
    share_note="no /dev/fuse, and modprobe fuse made none"
    return 1
  fi
  mkdir "$share"
  if ! "$slow_fs" --delay-us "$share_delay_us" "$work/estate-1000" "$share" 2>"$work/slow_fs.txt"; then
    share_note="slow_fs could not mount: $(head -n 1 "$work/slow_fs.txt")"
    return 1
  fi
}
unmount_share() { fusermount3 -u "$share" 2>/dev/null || umount "$share"; }
# One timed run of the command named $2 in directory $1, its figures under
# the key "$3 $2" (for a command no pair is made with).
time_alone() {
  local -n command=command_$2
  time_once "$1" "${command[@]}"
  wall["$3 $2"]+="$run_wall " cpu["$3 $2"]+="$run_cpu " kib["$3 $2"]+="$run_kib "
}
shared=false
if mount_share; then
  shared=true
  use_estate 1000
  for round in $(seq "$share_runs"); do
    time_pair "$round" "$share" inventory floor "share"
    if $jobs; then
      time_pair "$round" "$share" jobs16 floors16 "share16"
    else
      time_alone "$share" floors16 "share16"
    fi
  done
  unmount_share
fi

# The walk's instructions a record, counted by callgrind: the count on the
# largest table less that on the smallest, over the records between.
small=${sizes[0]}
large=${sizes[${#sizes[@]} - 1]}
declare -A instructions
count_instructions() {
  local out=$work/callgrind.out
  (cd "$1" && valgrind --tool=callgrind --callgrind-out-file="$out" "${@:2}" >/dev/null 2>&1) || true
  awk '$1 == "totals:" { print $2 }' "$out"
}
if command -v valgrind >/dev/null; then
  for side in report baseline; do
    declare -n command=command_$side
    instructions[$side]=$(awk -v a="$(count_instructions "$work/$small" "${command[@]}")" \
      -v b="$(count_instructions "$work/$large" "${command[@]}")" -v m="$small" -v n="$large" \
      'BEGIN { printf "%.1f", (b - a) / (n - m) }')
    unset -n command
  done
fi

# The search: 20,000 empty directories side by side, and a chain 3,000
# deep, each with the sample installation at its top so that the search
# finds one. Past the system's limit on a path's length (4,096 bytes) the
# chain cannot be listed: the inventory says so and ends with 1.
perl -e 'my ($dir, $count) = @ARGV; mkdir $dir or die;
  for my $i (1 .. $count) { mkdir sprintf("%s/d%05d", $dir, $i) or die "$!" }' \
  "$work/wide" 20000
perl -e 'my ($dir, $depth) = @ARGV; mkdir $dir or die; chdir $dir or die;
  for my $i (1 .. $depth) { mkdir "d" or die "$!"; chdir "d" or die "$!" }' \
  "$work/chain" 3000
cp "$sample/CONTROLE.OVL" "$sample/FIRMAS.DAT" "$work/wide/"
cp "$sample/CONTROLE.OVL" "$sample/FIRMAS.DAT" "$work/chain/"
for round in $(seq "$runs"); do
  for tree in wide chain; do
    # shellcheck disable=SC2034  # time_pair reaches them by reference
    {
      command_search=("$inventory" inventory --recursive "$tree")
      command_find=(/usr/bin/find "$tree" -type d)
    }
    [ "$tree" = chain ] && tolerated_status=1
    time_pair "$round" "$work" search find "$tree"
    tolerated_status=0
  done
done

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
if [ -n "${instructions[report]:-}" ]; then
  walk_ratio=$(ratio "${instructions[report]}" "${instructions[baseline]}")
  echo "walk instructions per record (callgrind), $small to $large records:" \
    "report ${instructions[report]}, baseline ${instructions[baseline]}, ratio $walk_ratio;" \
    "at most 1.5: $(verdict "$walk_ratio" at_most 1.5)"
else
  echo "no valgrind: instructions not counted (scripts/install-deps.sh installs it)"
fi
echo "The start: the report on the sample installation against $bare, $starts pairs"
echo "report $(wall_and_cpu_ms "start report") ms, $bare $(wall_and_cpu_ms "start bare") ms," \
  "ratio $(median_of wall_ratio start) ($(median_of cpu_ratio start))," \
  "report peak $(median_of kib "start report") KiB"
echo "The inventory: quillmark-control inventory against inventory_floor, copies of the sample"
printf '%13s %17s %17s %13s %14s %14s %17s %17s\n' installations "inventory ms" "floor ms" \
  ratio "inventory peak" "floor peak" "calls (scans)" "floor calls"
for n in "${estates[@]}"; do
  printf '%13d %17s %17s %13s %10s KiB %10s KiB %17s %17s\n' "$n" \
    "$(wall_and_cpu_ms "estate $n inventory")" "$(wall_and_cpu_ms "estate $n floor")" \
    "$(median_of wall_ratio "estate $n") ($(median_of cpu_ratio "estate $n"))" \
    "$(median_of kib "estate $n inventory")" "$(median_of kib "estate $n floor")" \
    "${calls["$n inventory"]:-?} (${scans["$n inventory"]:-?})" \
    "${calls["$n floor"]:-?} (${scans["$n floor"]:-?})"
done
if command -v strace >/dev/null; then
  echo "calls and scans are per installation: all system calls, and getdents64 calls among them"
else
  echo "no strace: system calls not counted (scripts/install-deps.sh installs it)"
fi
most=${estates[${#estates[@]} - 1]}
fewest=${estates[0]}
# The inventory one installation after another, against its floor.
floor_limit=1.5
if $jobs; then
  echo "--jobs 1 against the floor, $most installations:" \
    "ratio $(median_of wall_ratio "estate $most"); at most $floor_limit:" \
    "$(verdict "$(median_of wall_ratio "estate $most")" at_most "$floor_limit")"
  echo "--jobs 2 against --jobs 1, $most installations:" \
    "$(wall_and_cpu_ms "jobs2 $most jobs2") ms against $(wall_and_cpu_ms "jobs2 $most inventory") ms," \
    "ratio $(median_of wall_ratio "jobs2 $most") ($(median_of cpu_ratio "jobs2 $most"));" \
    "at most 1: $(verdict "$(median_of wall_ratio "jobs2 $most")" at_most 1)"
  peak_ratio=$(ratio "$(median_of kib "jobs16 $most jobs16")" "$(median_of kib "jobs16 $most inventory")")
  echo "peak memory, $most installations: --jobs 16 $(median_of kib "jobs16 $most jobs16") KiB," \
    "--jobs 1 $(median_of kib "jobs16 $most inventory") KiB, ratio $peak_ratio;" \
    "at most 2: $(verdict "$peak_ratio" at_most 2)"
  for side in inventory jobs16; do
    each=$(bytes_each "$(median_of kib "jobs16 $fewest $side")" "$(median_of kib "jobs16 $most $side")" \
      "$fewest" "$most")
    echo "peak memory from $fewest to $most installations, --jobs $([ $side = jobs16 ] && echo 16 || echo 1):" \
      "$(median_of kib "jobs16 $fewest $side") to $(median_of kib "jobs16 $most $side") KiB," \
      "$each bytes an installation more (the table's rows);" \
      "at most $table_row_bytes: $(verdict "$each" at_most "$table_row_bytes")"
  done
else
  echo "--jobs not available: the inventory reads one installation after another"
  echo "the inventory against the floor, $most installations:" \
    "ratio $(median_of wall_ratio "estate $most"); at most $floor_limit:" \
    "$(verdict "$(median_of wall_ratio "estate $most")" at_most "$floor_limit")"
  each=$(bytes_each "$(median_of kib "estate $fewest inventory")" \
    "$(median_of kib "estate $most inventory")" "$fewest" "$most")
  echo "peak memory from $fewest to $most installations:" \
    "$(median_of kib "estate $fewest inventory") to $(median_of kib "estate $most inventory") KiB," \
    "$each bytes an installation more (the table's rows);" \
    "at most $table_row_bytes: $(verdict "$each" at_most "$table_row_bytes")"
fi
echo "the table over $table_most installations (--recursive): $(ms "$table_wall") ms," \
  "peak $table_kib KiB, $(bytes_each 0 "$table_kib" 0 "$table_most") bytes an installation in all"
if $shared; then
  echo "The share: slow_fs, $share_delay_us us before each answer, $fewest copies of the sample," \
    "$share_runs rounds"
  printf '%26s %18s %26s %18s %9s\n' command ms against ms ratio
  alone_ratio=$(median_of wall_ratio share)
  printf '%26s %18s %26s %18s %9s  %s\n' "inventory ${one_at_a_time[*]:-}" \
    "$(wall_and_cpu_ms "share inventory")" "the floor alone" "$(wall_and_cpu_ms "share floor")" \
    "$alone_ratio" "at most 1.3: $(verdict "$alone_ratio" at_most 1.3)"
  if $jobs; then
    side_ratio=$(median_of wall_ratio share16)
    printf '%26s %18s %26s %18s %9s  %s\n' "inventory --jobs 16" \
      "$(wall_and_cpu_ms "share16 jobs16")" "16 floors side by side" \
      "$(wall_and_cpu_ms "share16 floors16")" "$side_ratio" \
      "at most 1.5: $(verdict "$side_ratio" at_most 1.5)"
    speed_up=$(ratio "$(median_of wall "share floor")" "$(median_of wall "share16 jobs16")")
    echo "--jobs 16 is $speed_up times as fast as the floor alone; at least 4: $(verdict "$speed_up" at_least 4)"
  else
    printf '%26s %18s %26s %18s\n' "--jobs not available" "" "16 floors side by side" \
      "$(wall_and_cpu_ms "share16 floors16")"
  fi
else
  echo "no share: $share_note"
fi
echo "The search: quillmark-control inventory --recursive against find -type d"
printf '%33s %17s %17s %13s %14s %14s\n' tree "search ms" "find ms" ratio "search peak" "find peak"
for tree in wide chain; do
  case $tree in
    wide) label="20,000 empty directories" ;;
    chain) label="a chain 3,000 deep" ;;
  esac
  printf '%33s %17s %17s %13s %10s KiB %10s KiB\n' "$label" "$(wall_and_cpu_ms "$tree search")" \
    "$(wall_and_cpu_ms "$tree find")" "$(median_of wall_ratio "$tree") ($(median_of cpu_ratio "$tree"))" \
    "$(median_of kib "$tree search")" "$(median_of kib "$tree find")"
done
[ -z "$failure_note" ] || echo "$failure_note" >&2
