#!/usr/bin/env bash
# Installs what is missing, builds the library and every test under
# AddressSanitizer and UndefinedBehaviorSanitizer, and runs the tests. The
# benchmarks are not built here (they are timed in a Release build of their
# own); the demonstration program is, because a test drives it. KST_JOBS
# limits the parallel jobs (default: one per processor).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="${KST_JOBS:-$(nproc)}"
bash scripts/packages.sh --tests
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKST_SANITIZE=ON -DKST_BENCH=OFF
cmake --build build-test --parallel "$jobs"
cd build-test
ctest --output-on-failure --parallel "$jobs" --timeout 300
