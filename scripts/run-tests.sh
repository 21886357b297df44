#!/usr/bin/env bash
# Installs what is missing, then builds the library and every test twice and
# runs the tests of each build: first under AddressSanitizer and
# UndefinedBehaviorSanitizer (build-test, without the benchmarks), then in a
# Release build (build-release, with the benchmarks, which are built so that
# they keep compiling but are not run), so that a fault that only the
# optimiser or the real descriptor limits show fails as well. The
# demonstration program is built in both, because a test drives it. A third
# stage builds the library and every test program under ThreadSanitizer
# (build-tsan, without the demonstration program and its tests) and runs
# every entry, so that a data race or a lock taken out of order fails too,
# also in entries that start no thread. Last, the fuzz targets of the
# readers of outside bytes are built with clang (build-fuzz) and each runs
# for 20 seconds over its kept corpus (scripts/run-fuzz.sh), so that a
# reader that faults on an input found before, or on one found now, fails
# the run. Every test run happens even
# when an earlier one fails; the script fails when any does. With CI=true
# compiler warnings are errors. KST_JOBS limits the parallel jobs (default:
# one per processor). Every oracle the tests compare with must be here: a
# test that lacks one fails, naming its package (KST_REQUIRE_ORACLES).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="${KST_JOBS:-$(nproc)}"
werror=OFF
[ "${CI:-}" = true ] && werror=ON
bash scripts/packages.sh --tests
export KST_REQUIRE_ORACLES=1

failed=()
# run_tests <build dir> [ctest option...]
run_tests() {
  local dir="$1"
  shift
  (cd "$dir" && ctest --output-on-failure --parallel "$jobs" --timeout 300 "$@") || failed+=("$dir")
}

cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKST_SANITIZE=ON -DKST_BENCH=OFF -DKST_WERROR="$werror"
cmake --build build-test --parallel "$jobs"
run_tests build-test

cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKST_SANITIZE=OFF -DKST_BENCH=ON -DKST_WERROR="$werror"
cmake --build build-release --parallel "$jobs"
run_tests build-release

cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKST_TSAN=ON -DKST_BENCH=OFF -DKST_DEMO=OFF -DKST_WERROR="$werror"
cmake --build build-tsan --parallel "$jobs"
run_tests build-tsan

KST_JOBS="$jobs" bash scripts/run-fuzz.sh --seconds 20 --seed 1 || failed+=(build-fuzz)

if [ ${#failed[@]} -gt 0 ]; then
  echo "Tests failed in: ${failed[*]}" >&2
  exit 1
fi
