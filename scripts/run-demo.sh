#!/usr/bin/env bash
# Installs what is missing, builds the library and starts the demonstration program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/packages.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DKST_TESTS=OFF -DKST_BENCH=OFF
cmake --build build --parallel "$(nproc)"
if [ -x build/demo/Ombrel ]; then
  exec build/demo/Ombrel
fi
echo "built build/libkestrum64.so"
