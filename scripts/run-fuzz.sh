#!/usr/bin/env bash
# Builds the fuzz targets (clang-14 with libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) in build-fuzz, writes their seeds and runs
# every target over its kept corpus (fuzz/corpus/<target>) and its seeds.
# A target fails on a crash, a sanitizer report, a leak, one allocation
# above 1 GiB (-malloc_limit_mb), a resident size above 2.5 GiB
# (-rss_limit_mb) or an input that runs longer than 10 s (-timeout); the
# input that did it is kept in build-fuzz/findings. The script fails when
# any target does.
#
#   scripts/run-fuzz.sh [--seconds N] [--jobs J] [--only REGEX] [--seed S] [--merge]
#
# --seconds   time per target (default 20)
# --seed      libFuzzer's random seed (default: a new one each run); the test
#             command passes 1 so that its runs mutate the same way
# --jobs      targets run at once (default: one per processor)
# --only      run only the targets whose name matches
# --merge     afterwards, merge what each run found into fuzz/corpus/<target>
#             (minimised: only inputs that add coverage are kept)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=20
jobs="${KST_JOBS:-$(nproc)}"
only=.
merge=0
seed=0
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds="$2"; shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    --only) only="$2"; shift 2 ;;
    --seed) seed="$2"; shift 2 ;;
    --merge) merge=1; shift ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done
# Warnings are errors in the three builds with Debian's g++; clang's own
# warnings do not fail the fuzz build.
werror=OFF

build=build-fuzz
launcher=()
if command -v ccache > /dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DKST_FUZZ=ON -DKST_TESTS=OFF -DKST_BENCH=OFF -DKST_DEMO=OFF -DKST_WERROR="$werror" "${launcher[@]}" > /dev/null
cmake --build "$build" --parallel "$jobs" --target kst_fuzz_all

# Seeds: the seed writer's files, the tests' golden exchange files, and
# compressed and tiled TIFFs and other picture formats made from the
# writer's by the tools the tests use.
seeds="$build/seeds"
rm -rf "$seeds" "$build/findings" "$build/logs"
mkdir -p "$build/findings" "$build/logs"
ASAN_OPTIONS=detect_leaks=0 "$build/fuzz/kst_fuzz_seeds" "$seeds"
mkdir -p "$seeds/fuzz_gml" "$seeds/fuzz_geojson"
cp tests/formats/golden/*.gml tests/formats/golden/*.xml "$seeds/fuzz_gml/"
cp tests/formats/golden/*.json "$seeds/fuzz_geojson/"
mkdir -p "$seeds/fuzz_p3d"
python3 tests/classifier/p3d_layout.py "$seeds/fuzz_p3d/signs.p3d"
python3 tests/classifier/p3d_layout.py "$seeds/fuzz_p3d/bare.p3d" --bare
for compression in lzw zip packbits; do
  tiffcp -c "$compression" "$seeds/fuzz_tiff/rgb.tif" "$seeds/fuzz_tiff/rgb-$compression.tif"
  tiffcp -c "$compression" -t -w 16 -l 16 "$seeds/fuzz_tiff/grey8.tif" "$seeds/fuzz_tiff/tiled-$compression.tif"
done
tiffcp -c jpeg "$seeds/fuzz_tiff/rgb.tif" "$seeds/fuzz_tiff/rgb-jpeg.tif"
tiffcp -8 "$seeds/fuzz_tiff/palette.tif" "$seeds/fuzz_tiff/big.tif"
for format in png jpg gif; do
  /usr/bin/convert "$seeds/fuzz_image/p24.bmp" "$seeds/fuzz_image/p24.$format"
done
/usr/bin/convert "$seeds/fuzz_image/p8.bmp" -compress RLE "BMP3:$seeds/fuzz_image/rle8.bmp"
cp "$seeds/fuzz_image/rle8.bmp" "$seeds/fuzz_bmp/"
# The golden WFS answer as a 2.0 layer's only page.
{ printf '\0'; cat tests/formats/golden/export.wfs.xml; } > "$seeds/fuzz_wfs/export.bin"
# Web-service answers with whole pictures: the seed's WMS capabilities,
# then a PNG or a JPEG.
for format in png jpg; do
  python3 -c 'import sys; a = open(sys.argv[1], "rb").read(); c = b"KSTNEXT!"
open(sys.argv[3], "wb").write(a[:a.index(c) + len(c)] + open(sys.argv[2], "rb").read())' \
    "$seeds/fuzz_web/wms.bin" "$seeds/fuzz_image/p24.$format" "$seeds/fuzz_web/wms-$format.bin"
done

# run_target <name>: prints "name status edges executions"
run_target() {
  local t="$1" kept="fuzz/corpus/$1" work="$build/corpus/$1" dict=()
  mkdir -p "$work" "$kept"
  [ -f "fuzz/dict/$t.dict" ] && dict=(-dict="fuzz/dict/$t.dict")
  local log="$build/logs/$t.log" status=0
  LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp" "$build/fuzz/$t" -max_total_time="$seconds" -timeout=10 \
    -rss_limit_mb=2560 -malloc_limit_mb=1024 -print_final_stats=1 -seed="$seed" -artifact_prefix="$build/findings/$t-" \
    "${dict[@]}" "$work" "$kept" "$seeds/$t" > "$log" 2>&1 || status=$?
  local edges execs
  edges=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
  execs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | cut -d' ' -f2)
  if [ "$merge" = 1 ] && [ "$status" = 0 ]; then
    LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp" "$build/fuzz/$t" -merge=1 -timeout=10 -rss_limit_mb=2560 \
      -malloc_limit_mb=1024 -artifact_prefix="$build/findings/$t-merge-" "$kept" "$work" >> "$log" 2>&1 || status=$?
  fi
  printf '%-16s %-6s %8s %10s\n' "$t" "$([ "$status" = 0 ] && echo ok || echo FAIL)" "${edges:-?}" "${execs:-?}"
  return 0
}
export -f run_target
export build seeds seconds merge seed

targets=$(grep -E "$only" "$build/fuzz_targets.txt" || true)
printf '%-16s %-6s %8s %10s\n' target result edges executions
printf '%s\n' $targets | xargs -P "$jobs" -I{} bash -c 'run_target {}' | tee "$build/logs/summary.txt"
if grep -q ' FAIL ' "$build/logs/summary.txt"; then
  for t in $(awk '$2 == "FAIL" {print $1}' "$build/logs/summary.txt"); do
    echo "---- $t" >&2
    grep -E 'ERROR|SUMMARY|runtime error|Test unit written|==[0-9]+==' "$build/logs/$t.log" | head -20 >&2
  done
  exit 1
fi
