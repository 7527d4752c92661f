#!/usr/bin/env bash
# How strong are the tests of some files? Puts small faults into them one at
# a time, the kind a slip of the hand leaves, rebuilds, runs the tests that
# cover them, and tells which faults no test noticed.
#
#   scripts/mutants.sh [options] [FILE|DIR...]
#
#   FILE|DIR      the sources to change (a folder stands for its .cpp files,
#                 the Windows ones left out)
#   --since REV   the sources a change touched since REV (git diff REV)
#   --count N     changes to judge (default 40); one that does not compile
#                 is not counted and another is drawn in its place
#   --seed N      repeat the sample of an earlier run (each run draws its
#                 own and prints its seed)
#   --e2e         run the end-to-end tests (test_e2e) as well
#   --timeout S   seconds a test program may run before it counts as hung
#                 (default: four times its unchanged run, at least 60)
#   --build DIR   the build directory (default build-mutants, configured
#                 once from the default preset)
#   --list        print every change the sources allow, and run nothing
#
# The changes: a comparison moved by one (< and <=, > and >=), == and !=
# swapped, && and || swapped, the condition of an if or while negated or
# taken as true, an early return or throw under an if skipped, and an
# integer constant moved by one. A source src/FLOOR/... is covered by
# test_FLOOR, one under tools/ by test_tools; only the program of the
# changed source is built and run for each change, and stops at its first
# failing test.
#
# Each file is changed in place and put back after each change, also on
# Ctrl-C or a failure of the script itself, so leave the tree alone while it
# runs. The exit status is 0 when every change was noticed, 1 when some
# were not, 2 on a wrong call or when the tests fail without a change.
set -uo pipefail

cd "$(dirname "$0")/.."

count=40
seed=""
since=""
with_e2e=0
timeout_seconds=""
build_dir=build-mutants
list_only=0
paths=()

usage() {
  sed -n '2,/^set /{/^set /d; s/^# \{0,1\}//; p}' "$0" >&2
  exit 2
}

while [ $# -gt 0 ]; do
  case "$1" in
    --since) since="${2:?}"; shift 2 ;;
    --count) count="${2:?}"; shift 2 ;;
    --seed) seed="${2:?}"; shift 2 ;;
    --e2e) with_e2e=1; shift ;;
    --timeout) timeout_seconds="${2:?}"; shift 2 ;;
    --build) build_dir="${2:?}"; shift 2 ;;
    --list) list_only=1; shift ;;
    -h|--help) usage ;;
    -*) echo "mutants: unknown option $1" >&2; usage ;;
    *) paths+=("$1"); shift ;;
  esac
done

# --- the sources ------------------------------------------------------------

is_changeable() {
  case "$1" in
    */windows/*|*/windows_*) return 1 ;;
    src/*.cpp|src/*.h|tools/*.cpp|tools/*.h) [ -f "$1" ] ;;
    *) return 1 ;;
  esac
}

sources=()
add_source() {
  local file="${1#./}"
  if is_changeable "$file"; then sources+=("$file"); fi
}
for path in "${paths[@]}"; do
  path="${path%/}"
  if [ -d "$path" ]; then
    while IFS= read -r file; do add_source "$file"; done \
      < <(find "$path" -name '*.cpp' | sort)
  elif [ -f "$path" ]; then
    add_source "$path"
  else
    echo "mutants: no such file or folder: $path" >&2
    exit 2
  fi
done
if [ -n "$since" ]; then
  while IFS= read -r file; do add_source "$file"; done \
    < <(git diff --name-only "$since" -- src tools)
fi
if [ ${#sources[@]} -eq 0 ]; then
  echo "mutants: no sources to change (give files, folders or --since REV)" >&2
  exit 2
fi
mapfile -t sources < <(printf '%s\n' "${sources[@]}" | sort -u)

# --- the changes each source allows -----------------------------------------

# One line a change: file, line, column, kind, the text, its replacement
# (tab-separated). Comments, string and character literals and preprocessor
# lines are left alone; a comparison is one with a space on both sides, so
# template brackets and shifts are not taken for one.
find_changes() {
  awk -v file="$1" '
    # The line with comments and literals blanked out, same length.
    function code_only(line,    out, i, c, n, state, prev) {
      out = ""; n = length(line); state = in_block ? "block" : "code"
      for (i = 1; i <= n; i++) {
        c = substr(line, i, 1)
        if (state == "block") {
          if (c == "*" && substr(line, i + 1, 1) == "/") { out = out "  "; i++; state = "code"; continue }
          out = out " "; continue
        }
        if (state == "string" || state == "char") {
          if (c == "\\") { out = out "  "; i++; continue }
          if ((state == "string" && c == "\"") || (state == "char" && c == "\047")) state = "code"
          out = out " "; continue
        }
        if (c == "/" && substr(line, i + 1, 1) == "/") break
        if (c == "/" && substr(line, i + 1, 1) == "*") { out = out "  "; i++; state = "block"; continue }
        if (c == "\"") { state = "string"; out = out " "; continue }
        prev = substr(line, i - 1, 1)
        if (c == "\047" && !(prev ~ /[0-9A-Fa-f]/ && substr(line, i + 1, 1) ~ /[0-9A-Fa-f]/)) {
          state = "char"; out = out " "; continue
        }
        out = out c
      }
      in_block = (state == "block")
      while (length(out) < n) out = out " "
      return out
    }
    function emit(line_number, column, kind, from, to) {
      print file "\t" line_number "\t" column "\t" kind "\t" from "\t" to
    }
    # Every place of needle in code, replaced by what swaps it.
    function swap_all(line_number, code, line, needle, to, kind,    start, at) {
      start = 1
      while ((at = index(substr(code, start), needle)) > 0) {
        at += start - 1
        emit(line_number, at + 1, kind, substr(line, at + 1, length(needle) - 2), to)
        start = at + 1
      }
    }
    # The condition of "if (" or "while (" at column at, with its
    # parentheses, when it closes on the same line; else "".
    function condition_at(code, at,    i, depth, c) {
      depth = 0
      for (i = at; i <= length(code); i++) {
        c = substr(code, i, 1)
        if (c == "(") depth++
        else if (c == ")" && --depth == 0) return i - at + 1
      }
      return 0
    }
    function conditions(line_number, code, line, keyword,    start, at, open, size, text) {
      start = 1
      while ((at = index(substr(code, start), keyword " (")) > 0) {
        at += start - 1
        start = at + 1
        if (at > 1 && substr(code, at - 1, 1) ~ /[A-Za-z0-9_]/) continue
        open = at + length(keyword) + 1
        size = condition_at(code, open)
        if (size == 0) continue
        text = substr(line, open, size)
        if (text ~ /;/) continue
        emit(line_number, open, "negated", text, "(!" text ")")
        if (keyword == "if") emit(line_number, open, "taken", text, "(true)")
      }
    }
    function constants(line_number, code, line,    start, rest, at, size, text, before, after, value, digits) {
      start = 1
      while (match(substr(code, start), /[0-9][0-9\047]*[uUlL]*/)) {
        at = start + RSTART - 1
        size = RLENGTH
        start = at + size
        before = substr(code, at - 1, 1)
        after = substr(code, at + size, 1)
        if (before ~ /[A-Za-z0-9_.]/ || after ~ /[A-Za-z0-9_.]/) continue
        text = substr(line, at, size)
        digits = text
        gsub(/[\047uUlL]/, "", digits)
        if (length(digits) > 9) continue
        value = digits + 0
        suffix = text; sub(/^[0-9\047]*/, "", suffix)
        emit(line_number, at, "constant", text, (value + 1) suffix)
        if (value > 0) emit(line_number, at, "constant", text, (value - 1) suffix)
      }
    }
    {
      line = $0
      code = code_only(line)
      trimmed = code; sub(/^[ \t]+/, "", trimmed); sub(/[ \t]+$/, "", trimmed)
      if (trimmed == "") next
      if (trimmed ~ /^#/ || code ~ /static_assert|operator|template|R"/) { previous = trimmed; next }
      swap_all(NR, code, line, " < ", "<=", "comparison")
      swap_all(NR, code, line, " <= ", "<", "comparison")
      swap_all(NR, code, line, " > ", ">=", "comparison")
      swap_all(NR, code, line, " >= ", ">", "comparison")
      swap_all(NR, code, line, " == ", "!=", "equality")
      swap_all(NR, code, line, " != ", "==", "equality")
      swap_all(NR, code, line, " && ", "||", "logic")
      swap_all(NR, code, line, " || ", "&&", "logic")
      conditions(NR, code, line, "if")
      conditions(NR, code, line, "while")
      constants(NR, code, line)
      # An early return or throw under an if: the check skipped.
      if (match(code, /(return|throw)[ ;][^;]*;/)) {
        head = substr(code, 1, RSTART - 1)
        if (head ~ /(^|[^A-Za-z0-9_])if \(.*\) *$/ ||
            (head ~ /^[ \t]*$/ && previous ~ /^(\} *)?(else *)?if \(.*\) *\{?$/))
          emit(NR, RSTART, "skipped", substr(line, RSTART, RLENGTH), ";")
      }
      previous = trimmed
    }
  ' "$1"
}

changes_file=$(mktemp)
sample_file=$(mktemp)
backup_dir=$(mktemp -d)
log_file=$(mktemp)
for file in "${sources[@]}"; do find_changes "$file"; done > "$changes_file"

if [ "$list_only" = 1 ]; then
  awk -F'\t' '{ printf "%s:%s:%s: %s: %s -> %s\n", $1, $2, $3, $4, $5, $6 }' "$changes_file"
  rm -rf "$changes_file" "$sample_file" "$backup_dir" "$log_file"
  exit 0
fi

# --- the sample -------------------------------------------------------------

# Kinds are drawn alike, then a change of that kind, so that the many
# constants of a file do not crowd out its comparisons and checks.
[ -n "$seed" ] || seed=$(( $(od -An -N2 -tu2 /dev/urandom) ))
RANDOM=$seed
mapfile -t kinds < <(cut -f4 "$changes_file" | sort -u)
declare -A by_kind=()
for kind in "${kinds[@]}"; do
  by_kind[$kind]=$(awk -F'\t' -v k="$kind" '$4 == k { printf "%d ", NR }' "$changes_file")
done
draw_order() {
  local -A left=()
  local kind picked rest kinds_left=("${kinds[@]}") i drawn=0
  for kind in "${kinds[@]}"; do left[$kind]="${by_kind[$kind]}"; done
  # Enough for the count with room for changes that do not compile.
  while [ ${#kinds_left[@]} -gt 0 ] && [ $(( drawn++ )) -lt $(( count * 3 + 20 )) ]; do
    i=$(( RANDOM % ${#kinds_left[@]} ))
    kind=${kinds_left[$i]}
    read -r -a rest <<< "${left[$kind]}"
    picked=$(( (RANDOM * 32768 + RANDOM) % ${#rest[@]} ))
    echo "${rest[$picked]}"
    unset "rest[$picked]"
    left[$kind]="${rest[*]}"
    if [ ${#rest[@]} -eq 0 ]; then
      unset "kinds_left[$i]"
      kinds_left=("${kinds_left[@]}")
    fi
  done
}
draw_order > "$sample_file"

# --- build and tests --------------------------------------------------------

# The test program of the folder that mirrors the source's, and the
# end-to-end tests when asked for. The companion's program runs only the
# suites of the room's own folder (tests/tools/ROOM), as "program:suites".
programs_for() {
  case "$1" in
    src/*) local floor=${1#src/}; echo "test_${floor%%/*}" ;;
    tools/*/*) echo "test_tools$(suites_of "tests/tools/$(basename "$(dirname "$1")")")" ;;
    tools/*) echo test_tools ;;
  esac
  [ "$with_e2e" = 1 ] && echo test_e2e
}
suites_of() {
  local suites
  suites=$(cat "$1"/*.cpp 2>/dev/null |
    sed -nE 's/^TEST(_F|_P)?\(([A-Za-z0-9_]+),.*/\2.*/p' | sort -u | paste -sd: -)
  [ -n "$suites" ] && echo ":$suites"
}
targets_of() {
  printf '%s\n' "${@%%:*}"
  case " ${*%%:*} " in
    *" test_e2e "*|*" test_tools "*) printf '%s\n' quillmark quillmark-control ;;
  esac
}
mapfile -t all_programs < <(for file in "${sources[@]}"; do programs_for "$file"; done | sort -u)

if command -v ccache >/dev/null; then
  export CMAKE_CXX_COMPILER_LAUNCHER=ccache CMAKE_C_COMPILER_LAUNCHER=ccache
fi
if [ ! -f "$build_dir/CMakeCache.txt" ]; then
  echo "mutants: configuring $build_dir"
  cmake --preset default -B "$build_dir" > "$log_file" 2>&1 || { cat "$log_file"; exit 2; }
fi

build() {
  mapfile -t targets < <(targets_of "$@")
  cmake --build "$build_dir" -j "${JOBS:-$(nproc)}" --target "${targets[@]}" > "$log_file" 2>&1
}

# Each program's time limit: four times its unchanged run, a minute at
# least, unless one is given.
declare -A time_limit=()

# Runs the test programs; "failed" or "hung" on the first that notices,
# "passed" when none does. A program stops at its first failing test.
run_tests() {
  local program status filter
  for program in "$@"; do
    filter=${program#*:}
    [ "$filter" = "$program" ] && filter='*'
    timeout -k 10 "${time_limit[$program]:-3600}" "$build_dir/tests/${program%%:*}" \
      --gtest_brief=1 --gtest_fail_fast "--gtest_filter=$filter" > "$log_file" 2>&1
    status=$?
    if [ $status -eq 124 ] || [ $status -eq 137 ]; then echo hung; return; fi
    if [ $status -ne 0 ]; then echo failed; return; fi
  done
  echo passed
}

changed_file=""
restore() {
  if [ -n "$changed_file" ]; then
    cat "$backup_dir/original" > "$changed_file"
    changed_file=""
  fi
}
finish() {
  restore
  rm -rf "$changes_file" "$sample_file" "$backup_dir" "$log_file"
}
trap finish EXIT
trap 'echo; echo "mutants: interrupted; the sources are as they were"; exit 130' INT TERM

# Puts change number N of the list into its file; fails when the text is
# not where it was found.
apply_change() {
  local file line column from to
  IFS=$'\t' read -r file line column _ from to < <(sed -n "${1}p" "$changes_file")
  cp "$file" "$backup_dir/original"
  changed_file=$file
  awk -v n="$line" -v at="$column" -v from="$from" -v to="$to" '
    NR == n {
      if (substr($0, at, length(from)) != from) exit 1
      $0 = substr($0, 1, at - 1) to substr($0, at + length(from))
    }
    { print }
  ' "$backup_dir/original" > "$file"
}

echo "mutants: seed $seed; ${#sources[@]} sources, $(wc -l < "$changes_file") possible changes;" \
     "tests: ${all_programs[*]%%:*}"
echo "mutants: building and running the tests unchanged"
if ! build "${all_programs[@]}"; then
  cat "$log_file"; echo "mutants: the build fails without a change" >&2; exit 2
fi
for program in "${all_programs[@]}"; do
  started=$SECONDS
  if [ "$(run_tests "$program")" != passed ]; then
    tail -n 30 "$log_file"; echo "mutants: $program fails without a change" >&2; exit 2
  fi
  took=$(( SECONDS - started ))
  time_limit[$program]=${timeout_seconds:-$(( took * 4 > 60 ? took * 4 : 60 ))}
  label=${program%%:*}
  [ "$label" = "$program" ] || label="$label, suites ${program#*:}"
  echo "mutants: $label: ${took}s; longer than ${time_limit[$program]}s counts as hung"
done

judged=0
noticed=0
hung=0
not_compiled=0
survivors=()
while read -r number && [ $judged -lt "$count" ]; do
  IFS=$'\t' read -r file line column kind from to < <(sed -n "${number}p" "$changes_file")
  description="$file:$line:$column: $kind: $from -> $to"
  mapfile -t programs < <(programs_for "$file")
  if ! apply_change "$number"; then restore; continue; fi
  if ! build "${programs[@]}"; then
    not_compiled=$(( not_compiled + 1 ))
    restore
    continue
  fi
  judged=$(( judged + 1 ))
  verdict=$(run_tests "${programs[@]}")
  restore
  case "$verdict" in
    failed) noticed=$(( noticed + 1 )) ;;
    hung) noticed=$(( noticed + 1 )); hung=$(( hung + 1 )) ;;
    passed) survivors+=("$description") ;;
  esac
  printf '[%d/%d] %-8s %s\n' "$judged" "$count" "$verdict" "$description"
done < "$sample_file"

echo
if [ ${#survivors[@]} -gt 0 ]; then
  echo "Not noticed by any test:"
  for survivor in "${survivors[@]}"; do
    file=${survivor%%:*}
    rest=${survivor#*:}
    line=${rest%%:*}
    echo "  $survivor"
    echo "      $(sed -n "${line}p" "$file" | sed 's/^[ \t]*//')"
  done
  echo
fi
echo "$noticed of $judged noticed ($hung of them by hanging); $not_compiled did not compile; seed $seed"
[ ${#survivors[@]} -eq 0 ]
