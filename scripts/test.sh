#!/usr/bin/env bash
# Builds everything with warnings as errors and runs every test offscreen, then
# builds and runs the whole suite again under AddressSanitizer (with its leak
# checker) and UndefinedBehaviorSanitizer, then fuzzes the two file readers.
# A failed build stops at once; a failed test, any sanitizer finding or a
# fuzzing finding fails the run after everything ran. The summaries are
# printed at the end.
#
# Settings (environment):
#   ORV_BUILD_DIR        the normal build's folder (default build-test)
#   ORV_ASAN_BUILD_DIR   the sanitizer build's folder (default build-asan)
#   ORV_SANITIZERS=0     skip the sanitizer build (a quicker local run)
#   ORV_FUZZ=0           skip the fuzzing (scripts/fuzz.sh; ORV_FUZZ_SECONDS per target)
#   ORV_JOBS             parallel compile and test jobs (default: the cores)
set -euo pipefail
started=$(date +%s)
top=$(cd "$(dirname "$0")/.." && pwd -P)
cd "$top"
scripts/install-deps.sh test
# A fresh machine's font caches may be missing or older than its fonts (a
# package was installed after they were made): bring them up to date, so the
# program started from the tests lays out text as on a settled machine. The
# tests themselves read a cache of the build's own (cmake/OrvTesting.cmake).
fc-cache
scripts/setup-print-queue.sh

jobs=${ORV_JOBS:-$(nproc)}
normal_dir=${ORV_BUILD_DIR:-build-test}
asan_dir=${ORV_ASAN_BUILD_DIR:-build-asan}

# The compiler cache keys paths relative to the checkout, so a clone in
# another folder (CI clones afresh each time) still hits it. The files that
# use a precompiled header are cached too: ccache needs to be told that it
# cannot see the macros and time stamps inside one, and that one just made
# is fine to use (cmake/OrvPrecompiled.cmake).
launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR="$top" CCACHE_NOHASHDIR=1
  export CCACHE_SLOPPINESS="pch_defines,time_macros,include_file_mtime,include_file_ctime"
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

section() { printf '\n==== %s ==== (%s)\n' "$*" "$(date +%T)"; }

build() {
  local dir=$1
  shift
  cmake -S . -B "$dir" -G Ninja -DORV_WARNINGS_AS_ERRORS=ON "${launcher[@]}" "$@" >/dev/null
  cmake --build "$dir" -j"$jobs"
}

summaries=()
failed=0

# run_suite <label> <build dir>: runs CTest, keeps its summary for the end.
run_suite() {
  local label=$1 dir=$2 rc
  section "Tests: $label"
  set +e
  (cd "$dir" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$jobs") 2>&1 | tee "$dir/ctest.log"
  rc=${PIPESTATUS[0]}
  set -e
  # CTest's summary starts at "NN% tests passed"; without one, CTest itself failed.
  local summary
  summary=$(sed -n '/% tests passed/,$p' "$dir/ctest.log")
  [ -n "$summary" ] || summary="CTest gave no summary (exit status $rc)"
  summaries+=("== $label ($dir) ==" "$summary" "")
  if [ "$rc" -ne 0 ]; then failed=1; fi
}

section "Build: normal (RelWithDebInfo)"
# Line tables only (-g1): backtraces keep their functions and lines, and the
# build takes a fifth less time than with full debugging information.
build "$normal_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORV_SANITIZE= -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG"
run_suite "normal build" "$normal_dir"

if [ "${ORV_SANITIZERS:-1}" != 0 ]; then
  section "Build: AddressSanitizer + UndefinedBehaviorSanitizer (clang)"
  # Built with clang: it compiles this configuration a third faster than
  # gcc, and a second compiler's warnings (errors here) catch more.
  # Benchmarks and the gallery only cost build time here: nothing runs them.
  build "$asan_dir" -DCMAKE_BUILD_TYPE=Debug -DORV_SANITIZE=address,undefined \
    -DCMAKE_CXX_COMPILER=clang++ -DORV_BUILD_BENCH=OFF -DORV_SKIP_DIRS=tools/gallery
  # Every process the tests start (the program, the registry tool, helpers)
  # writes its findings to a file here, so that a finding in a child process
  # whose exit status a test does not look at still fails the run.
  logs="$top/$asan_dir/sanitizer-logs"
  rm -rf "$logs"
  mkdir -p "$logs"
  export ASAN_OPTIONS="log_path=$logs/asan:detect_leaks=1:check_initialization_order=1:strict_init_order=1"
  export UBSAN_OPTIONS="log_path=$logs/ubsan:print_stacktrace=1:halt_on_error=1"
  # Leaks inside system libraries (fontconfig) are suppressed, each with its
  # reason; the test sanitizer_catches_own_leak checks that a leak in the
  # program's own code still fails the run. CTest gives every test the
  # suppressions (orv_test_environment in cmake/OrvTesting.cmake).
  run_suite "AddressSanitizer + UndefinedBehaviorSanitizer" "$asan_dir"
  # The suppressions must not hide a leak of the program's own: the canary
  # test that proves it has to have run and passed.
  if ! grep -Eq 'Test +#[0-9]+: sanitizer_catches_own_leak \.+ +Passed' "$asan_dir/ctest.log"; then
    summaries+=("The leak checker was not shown to catch a leak of the program's own (sanitizer_catches_own_leak did not pass)" "")
    failed=1
  fi
  unset ASAN_OPTIONS UBSAN_OPTIONS
  if compgen -G "$logs/*" >/dev/null; then
    section "Sanitizer findings"
    for f in "$logs"/*; do
      printf -- '--- %s\n' "${f#"$top"/}"
      cat "$f"
    done
    summaries+=("Sanitizer findings: $(find "$logs" -type f | wc -l) report file(s) in $asan_dir/sanitizer-logs" "")
    failed=1
  fi
fi

if [ "${ORV_FUZZ:-1}" != 0 ]; then
  # The two readers of outside files (registry editor files, a Wine prefix's
  # registry files) under libFuzzer for a minute each; a crash, a sanitizer
  # finding or a read-write-read difference fails the run.
  section "Fuzzing"
  set +e
  fuzz_log="${ORV_FUZZ_BUILD_DIR:-build-fuzz}/fuzz-run.log"
  mkdir -p "$(dirname "$fuzz_log")"
  scripts/fuzz.sh 2>&1 | tee "$fuzz_log"
  rc=${PIPESTATUS[0]}
  set -e
  summaries+=("== fuzzing ==" "$(sed -n '/^==== Fuzzing ====$/,$p' "$fuzz_log" | tail -n +2)" "")
  if [ "$rc" -ne 0 ]; then failed=1; fi
fi

section "Summary"
printf '%s\n' "${summaries[@]}"
elapsed=$(($(date +%s) - started))
printf 'Whole run: %d min %02d s\n' $((elapsed / 60)) $((elapsed % 60))
if [ "$failed" -ne 0 ]; then
  echo "FAILED"
  exit 1
fi
echo "All passed."
