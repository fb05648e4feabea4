#!/usr/bin/env bash
# Builds the two libFuzzer targets with clang (tools/fuzz: fuzz_regfile, the
# registry editor file parser and writer; fuzz_winereg, the reader and writer
# of Wine's registry files) and runs each for a while, side by side on a
# machine with two cores or more. A crash, a sanitizer
# finding or a difference one of them checks for fails the run; the input
# that found it is kept in <build dir>/findings/<target>/.
#
# Usage: scripts/fuzz.sh [seconds per target]
# Settings (environment):
#   ORV_FUZZ_SECONDS     seconds per target when none is given (default 60)
#   ORV_FUZZ_BUILD_DIR   the build folder (default build-fuzz)
# The corpus of each target lives in <build dir>/corpus/<target>: it starts
# from the tests' files and keeps what the runs found, so that later runs go
# on from there. Without clang (and its libFuzzer) nothing is built: that is
# said, and the script succeeds.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd -P)
cd "$top"

seconds=${1:-${ORV_FUZZ_SECONDS:-60}}
dir=${ORV_FUZZ_BUILD_DIR:-build-fuzz}
case "$seconds" in
  '' | *[!0-9]*) echo "fuzz: the time per target is a number of seconds, not \"$seconds\"" >&2; exit 2 ;;
esac

if ! command -v clang++ >/dev/null; then
  echo "fuzz: clang++ is not installed: the fuzz targets are not built (Debian's clang package has libFuzzer)"
  exit 0
fi

launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR="$top" CCACHE_NOHASHDIR=1
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$dir" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORV_FUZZ=ON \
  -DORV_BUILD_TESTS=OFF -DORV_BUILD_BENCH=OFF -DORV_SKIP_DIRS=tools/gallery "${launcher[@]}" >/dev/null
cmake --build "$dir" --target fuzz_regfile fuzz_winereg

# seed <corpus> <file>...: copies the files into the corpus (once).
seed() {
  local corpus=$1
  shift
  mkdir -p "$corpus"
  local file
  for file in "$@"; do
    [ -f "$file" ] && cp -n "$file" "$corpus/seed-$(basename "$file")"
  done
  return 0
}

# Wine registry files made from the tests' blocks (which follow a file's header).
wine_seeds="$dir/seeds/winereg"
mkdir -p "$wine_seeds"
header=$'WINE REGISTRY Version 2\n;; All keys relative to REGISTRY\\\\Machine\n\n#arch=win64\n'
for blocks in tests/wine/data/*.txt; do
  printf '%s%s' "$header" "$(cat "$blocks")" >"$wine_seeds/$(basename "$blocks" .txt).reg"
done

seed "$dir/corpus/fuzz_regfile" tests/regfile/data/*.reg tests/wine/data/programs.reg
seed "$dir/corpus/fuzz_winereg" tests/wine/data/system.reg "$wine_seeds"/*.reg tools/fuzz/seeds/*.reg

# run <target> <dictionary>: fuzzes one target for the time given; its
# summary line goes to <build dir>/<target>.summary, the status is its own.
run() {
  local target=$1 dict=$2 rc=0
  local findings="$dir/findings/$target" log="$dir/$target.log"
  mkdir -p "$findings"
  "$dir/tools/fuzz/$target" -max_total_time="$seconds" -max_len=16384 -timeout=20 -rss_limit_mb=2048 \
    -print_final_stats=1 -dict="$dict" -artifact_prefix="$findings/" "$dir/corpus/$target" >"$log" 2>&1 || rc=$?
  local runs corpus
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  corpus=$(find "$dir/corpus/$target" -type f | wc -l)
  if [ "$rc" -ne 0 ]; then
    echo "$target: FAILED after ${runs:-?} runs (exit status $rc); input kept in $findings, log in $log" >"$dir/$target.summary"
  else
    echo "$target: ${runs:-?} runs in $seconds s, no finding; corpus of $corpus inputs" >"$dir/$target.summary"
  fi
  return "$rc"
}

# The two targets fuzz side by side, each on a core of its own where there
# are two (each still for the whole time given); one after the other on a
# single core.
targets=(fuzz_regfile fuzz_winereg)
dicts=(tools/fuzz/regfile.dict tools/fuzz/winereg.dict)
failed=0
if [ "$(nproc)" -ge 2 ]; then
  printf '\n==== fuzz_regfile and fuzz_winereg side by side: %s s each ====\n' "$seconds"
  pids=()
  for i in "${!targets[@]}"; do
    run "${targets[$i]}" "${dicts[$i]}" &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do
    wait "$pid" || failed=1
  done
else
  for i in "${!targets[@]}"; do
    printf '\n==== %s: %s s ====\n' "${targets[$i]}" "$seconds"
    run "${targets[$i]}" "${dicts[$i]}" || failed=1
  done
fi
for target in "${targets[@]}"; do
  if grep -q FAILED "$dir/$target.summary"; then
    grep -E -A 30 'ERROR|fuzz_(regfile|winereg):|SUMMARY' "$dir/$target.log" | head -n 60 || true
  fi
done

printf '\n==== Fuzzing ====\n'
for target in "${targets[@]}"; do
  cat "$dir/$target.summary"
done
exit "$failed"
