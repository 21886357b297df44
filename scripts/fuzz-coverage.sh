#!/usr/bin/env bash
# Measures how much of its reader each fuzz target's kept corpus reaches:
# builds the fuzz targets with clang's source-based coverage in build-cov,
# runs each once over fuzz/corpus/<target> (-runs=0) and prints, per target,
# the corpus size and the share of lines of its reader's sources (the table
# below) that ran. The profiles stay in build-cov/coverage for llvm-cov
# show.
#
#   scripts/fuzz-coverage.sh [--jobs J] [--only REGEX]
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="${KST_JOBS:-$(nproc)}"
only=.
while [ $# -gt 0 ]; do
  case "$1" in
    --jobs) jobs="$2"; shift 2 ;;
    --only) only="$2"; shift 2 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done

# The reader of each target: the sources that read its kind of bytes.
rmf="raster/kst_rmf.cpp raster/kst_rmf_io.cpp raster/kst_rmf_blocks.cpp raster/kst_rmf_decoded.cpp
     raster/kst_rmf_frames.cpp raster/kst_rmf_geo.cpp raster/kst_rmf_levels.cpp raster/kst_rmf_elements.cpp
     raster/kst_compress.cpp"
sheet="vectormap/kst_passport.cpp vectormap/kst_sheetfiles.cpp vectormap/kst_sheetcache.cpp
       vectormap/kst_storage_io.cpp vectormap/kst_readpath.cpp"
declare -A readers=(
  [fuzz_site]="$sheet"
  [fuzz_sitx]="vectormap/kst_sitx.cpp $sheet"
  [fuzz_passport]="vectormap/kst_passport.cpp vectormap/kst_storage_io.cpp vectormap/kst_storage_list.cpp"
  [fuzz_sheet]="$sheet vectormap/kst_showindex.cpp"
  [fuzz_rsw]="$rmf raster/kst_rst.cpp"
  [fuzz_mtw]="$rmf matrix/kst_mtr.cpp matrix/kst_mtr_height.cpp"
  [fuzz_mtq]="$rmf matrix/kst_mtr.cpp matrix/kst_mtr_height.cpp"
  [fuzz_mtl]="$rmf matrix/kst_mtl.cpp matrix/kst_mtl_format.cpp matrix/kst_mtl_elements.cpp"
  [fuzz_mtd]="$rmf matrix/kst_mtd.cpp matrix/kst_mtd_height.cpp matrix/kst_mtl.cpp matrix/kst_mtl_format.cpp"
  [fuzz_tin]="matrix/kst_tin.cpp matrix/kst_tin_height.cpp"
  [fuzz_tiff]="raster/kst_tif.cpp raster/kst_tif_geo.cpp raster/kst_tof.cpp raster/kst_tof_build.cpp
               raster/kst_ttif.cpp raster/kst_ttif_geo.cpp raster/kst_ttif_frame.cpp"
  [fuzz_bmp]="raster/kst_bmp.cpp document/kst_mapbmp.cpp classifier/kst_texture_bmp.cpp"
  [fuzz_project]="document/kst_project.cpp document/kst_project_layers.cpp document/kst_project_sites.cpp"
  [fuzz_rsc]="classifier/kst_rsc_file.cpp"
  [fuzz_p3d]="classifier/kst_p3dfile.cpp classifier/kst_p3dtable.cpp"
  [fuzz_netcache]="network/kst_net_wmn.cpp"
  [fuzz_gml]="formats/kst_gmlimport.cpp"
  [fuzz_geojson]="formats/kst_geojsonimport.cpp formats/kst_json.cpp"
  [fuzz_dbf]="formats/kst_dbf.cpp"
  [fuzz_nmea]="gps/kst_nmea.cpp"
  [fuzz_image]="platform/kst_image_decode.cpp platform/kst_png.cpp"
  [fuzz_ini]="foundation/kst_ini.cpp"
  [fuzz_server]="server/kst_mapsocket.cpp server/kst_maplogin.cpp server/kst_mapdata.cpp server/kst_mapjournal.cpp
                 server/kst_mapfolders.cpp"
  [fuzz_web]="platform/molvar/kst_molvar64.cc platform/molvar/kst_volnik64.cc platform/molvar/kst_webcommon.cc"
  [fuzz_wfs]="platform/molvar/kst_farsen64.cc"
  [fuzz_translog]="vectormap/kst_transaction.cpp vectormap/kst_transaction_read.cpp"
  [fuzz_shl]="document/kst_shlatlas.cpp"
  [fuzz_servercache]="server/kst_mapcache.cpp server/kst_mapcache_seam.cpp server/kst_rsccache.cpp
                      raster/kst_rmf_cache.cpp"
)

build=build-cov
launcher=()
if command -v ccache > /dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
flags="-fprofile-instr-generate -fcoverage-mapping"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DKST_FUZZ=ON -DKST_TESTS=OFF -DKST_BENCH=OFF -DKST_DEMO=OFF -DKST_WERROR=OFF "${launcher[@]}" \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fprofile-instr-generate" > /dev/null
cmake --build "$build" --parallel "$jobs" --target kst_fuzz_all > /dev/null

out="$build/coverage"
rm -rf "$out"
mkdir -p "$out"
printf '%-17s %7s %13s %7s\n' target inputs lines reached
for t in $(grep -E "$only" "$build/fuzz_targets.txt"); do
  files=${readers[$t]:-}
  if [ -z "$files" ]; then
    echo "$t: no reader named in $0" >&2
    exit 1
  fi
  corpus="fuzz/corpus/$t"
  mkdir -p "$out/$t"
  inputs=$(find "$corpus" -type f 2> /dev/null | wc -l)
  if [ "$inputs" -gt 0 ]; then
    LLVM_PROFILE_FILE="$out/$t/%p.profraw" ASAN_OPTIONS=detect_leaks=0 \
      "$build/fuzz/$t" -runs=0 -timeout=10 -rss_limit_mb=2560 -malloc_limit_mb=1024 "$corpus" > "$out/$t.log" 2>&1
  fi
  if ! ls "$out/$t"/*.profraw > /dev/null 2>&1; then
    printf '%-17s %7s %13s %7s\n' "$t" "$inputs" - -
    continue
  fi
  llvm-profdata-14 merge -sparse "$out/$t"/*.profraw -o "$out/$t.profdata"
  # The build names its sources relative to itself ("../raster/..."); lines
  # and missed lines are the 8th and 9th columns of a file's row.
  (cd "$build" && llvm-cov-14 report "fuzz/$t" -instr-profile="coverage/$t.profdata") > "$out/$t.report"
  awk -v t="$t" -v n="$inputs" -v files="$files" '
    BEGIN { split(files, list); for (i in list) want["../" list[i]] = 1 }
    ($1 in want) { lines += $8; missed += $9; seen[$1] = 1 }
    END {
      for (f in want) if (!(f in seen)) printf "%s: %s not in the build\n", t, substr(f, 4) > "/dev/stderr"
      printf "%-17s %7d %6d/%6d %6.1f%%\n", t, n, lines - missed, lines, lines ? 100 * (lines - missed) / lines : 0
    }' "$out/$t.report"
done
