#!/usr/bin/env bash
# Builds the Release tree with the benchmarks (build-release) and runs every
# pair of ours and its peer listed in scripts/benchmark-rows.tsv, printing
# one table: path, our time, the peer's time, ratio (the peer's time divided
# by ours, above 1 is faster), the goal ratio, whether it is met (- for a
# row given for information, whose goal is -), and the machine's load while
# that program ran. Times are wall times, or CPU times for a side whose
# pattern starts with cpu:. Both sides of a row come from the
# same run of one program, so a loaded machine slows both alike.
#
#   scripts/run-benchmarks.sh [--filter REGEX] [--csv FILE] [--no-build]
#
# --filter keeps the rows whose path or program matches REGEX (extended);
# --csv also writes the rows as CSV, header "path,ours,peer,ratio,goal,met";
# --no-build runs what build-release already holds.
set -euo pipefail
cd "$(dirname "$0")/.."

filter=""
csv=""
build=1
while [ $# -gt 0 ]; do
  case "$1" in
    --filter) filter="${2:?--filter needs a regular expression}"; shift 2 ;;
    --csv) csv="${2:?--csv needs a file name}"; shift 2 ;;
    --no-build) build=0; shift ;;
    -h|--help) sed -n '2,15p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "run-benchmarks: unknown option $1" >&2; exit 2 ;;
  esac
done

rows=scripts/benchmark-rows.tsv
selected=$(mktemp)
work=$(mktemp -d)
trap 'rm -rf "$selected" "$work"' EXIT

# The rows: tab-separated path, program, ours, peer, goal, note (see the
# header of the table file). Comment and empty lines are skipped.
grep -v -e '^#' -e '^[[:space:]]*$' "$rows" | while IFS=$'\t' read -r path program ours peer goal note; do
  if [ -z "$filter" ] || printf '%s\t%s\n' "$path" "$program" | grep -Eq -- "$filter"; then
    printf '%s\t%s\t%s\t%s\t%s\t%s\n' "$path" "$program" "$ours" "$peer" "$goal" "$note"
  fi
done >"$selected"
if [ ! -s "$selected" ]; then
  echo "run-benchmarks: no row matches '$filter'" >&2
  exit 1
fi

programs=$(cut -f2 "$selected" | grep -v '^-$' | sort -u || true)

if [ "$build" = 1 ] && [ -n "$programs" ]; then
  launcher=()
  if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  fi
  cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKST_SANITIZE=OFF -DKST_BENCH=ON \
    "${launcher[@]}" >/dev/null
  targets=()
  for p in $programs; do targets+=("kst_bench_$p"); done
  ninja -C build-release -j"${KST_BENCH_JOBS:-6}" -l 18 "${targets[@]}"
fi

# Each program runs once, with a filter that holds the benchmarks of all its
# rows; its JSON report and the load average before and after go to $work.
for p in $programs; do
  exe=build-release/bench/kst_bench_$p
  if [ ! -x "$exe" ]; then
    echo "run-benchmarks: $exe is missing" >&2
    continue
  fi
  names=$(awk -F'\t' -v p="$p" '$2 == p { print $3; print $4 }' "$selected" | grep -v -e '^-$' -e '^limit:' |
    sed -e 's/^cpu://' -e 's/^\^//' -e 's/[/$].*//' | sort -u | paste -sd'|' -)
  echo "running $p ..." >&2
  load_before=$(cut -d' ' -f1 /proc/loadavg)
  if ! "$exe" --benchmark_filter="^($names)(/|$)" --benchmark_format=json --benchmark_out="$work/$p.json" \
    --benchmark_out_format=json >/dev/null 2>"$work/$p.err"; then
    echo "run-benchmarks: $p failed:" >&2
    tail -5 "$work/$p.err" >&2
  fi
  load_after=$(cut -d' ' -f1 /proc/loadavg)
  echo "$load_before-$load_after" >"$work/$p.load"
done

python3 - "$selected" "$work" "$csv" "$(nproc)" <<'EOF'
import csv, json, math, os, re, sys

selected, work, csv_name, cores = sys.argv[1:5]
scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}
reports = {}


def runs(program):
    if program not in reports:
        try:
            with open(os.path.join(work, program + ".json")) as f:
                reports[program] = json.load(f).get("benchmarks", [])
        except (OSError, ValueError):
            reports[program] = None
    return reports[program]


def seconds(program, pattern):
    """The fastest wall time of one iteration among the runs whose name
    matches pattern (several match where a row takes the best of its
    variants), or the fastest CPU time where the pattern starts with cpu:;
    None when nothing ran."""
    found = runs(program)
    if not found:
        return None
    measure = "real_time"
    if pattern.startswith("cpu:"):
        measure, pattern = "cpu_time", pattern[len("cpu:"):]
    best = None
    for b in found:
        if b.get("run_type", "iteration") != "iteration" or b.get("error_occurred"):
            continue
        if not re.search(pattern, b["name"]):
            continue
        t = b[measure] * scale[b.get("time_unit", "ns")]
        best = t if best is None else min(best, t)
    return best


def shown(t):
    if t is None:
        return "-"
    for unit, f in (("s", 1.0), ("ms", 1e-3), ("us", 1e-6)):
        if t >= f:
            return "%.3g %s" % (t / f, unit)
    return "%.3g ns" % (t / 1e-9)


table = []
with open(selected) as f:
    for line in f:
        path, program, ours, peer, goal, note = (line.rstrip("\n").split("\t") + [""] * 6)[:6]
        goal_value = float(goal) if goal not in ("", "-") else None
        if program == "-":
            table.append([path, "-", "-", "-", goal, "no", "-", note or "no benchmark yet"])
            continue
        load = "-"
        try:
            with open(os.path.join(work, program + ".load")) as lf:
                load = lf.read().strip()
        except OSError:
            pass
        t_ours = seconds(program, ours)
        if peer.startswith("limit:"):
            # No peer: the goal is a time for one run of ours, in seconds.
            limit = float(peer[len("limit:"):])
            t_peer = limit
        else:
            t_peer = seconds(program, peer) if peer != "-" else None
        ratio = t_peer / t_ours if t_ours and t_peer else None
        if goal_value is None:
            met = "-"
        else:
            met = "yes" if ratio is not None and ratio >= goal_value else "no"
        if t_ours is None:
            note = (note + "; " if note else "") + "ours did not run"
        elif t_peer is None:
            note = (note + "; " if note else "") + "the peer did not run"
        table.append([path, shown(t_ours), shown(t_peer) if not peer.startswith("limit:") else "limit " + shown(t_peer),
                      "%.2f" % ratio if ratio is not None else "-", goal, met, load, note])

head = ["path", "ours", "peer", "ratio", "goal", "met", "load", "note"]
width = [max(len(str(r[i])) for r in table + [head]) for i in range(len(head))]
print("%s cores; ratio = peer's time / ours (above 1 is faster); load = 1-minute load average before-after" % cores)
for r in [head] + table:
    print("  ".join(str(c).ljust(w) for c, w in zip(r, width)).rstrip())
goals = [r for r in table if r[5] != "-"]
met_count = sum(1 for r in goals if r[5] == "yes")
informative = len(table) - len(goals)
print("%d of %d rows at their goal" % (met_count, len(goals)) +
      (" (%d more for information)" % informative if informative else ""))
if csv_name:
    with open(csv_name, "w", newline="") as f:
        w = csv.writer(f)
        w.writerow(["path", "ours", "peer", "ratio", "goal", "met"])
        for r in table:
            w.writerow(r[:6])
EOF
