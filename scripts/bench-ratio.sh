#!/usr/bin/env bash
# Paired comparison of the full chain with an earlier engine (default: commit 3dcc2fe, before the
# chain was made cheaper). Builds that commit's engine benchmark once, engine only, into
# <build>/bench-baseline, then runs the old and the new program in turn for several rounds and
# prints the CPU time per frame of each and their ratio, round by round and as medians.
#   ./scripts/bench-ratio.sh [build-dir]
# TORVELL_BENCH_BASELINE picks the earlier commit, TORVELL_BENCH_ROUNDS the rounds (default 5).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
# Absolute, as the compiler cache takes only an absolute base folder.
build="$(realpath -m "${1:-$root/build}")"
commit="${TORVELL_BENCH_BASELINE:-3dcc2fe}"
rounds="${TORVELL_BENCH_ROUNDS:-5}"
filter='Chain/(defaults|everything_on)/128$'
old="$build/bench-baseline"

"$root/scripts/build-earlier-engine.sh" "$commit" "$old" bench_engine
cmake --build "$build" --parallel 2 --target bench_engine > /dev/null

echo "== full chain at 128 frames: $commit against $(git -C "$root" rev-parse --short HEAD), $rounds rounds, load $(cut -d' ' -f1-3 /proc/loadavg)"
results="$(mktemp -d)"
trap 'rm -rf "$results"' EXIT
for r in $(seq "$rounds"); do
    for side in old new; do
        program="$build/bench/bench_engine"
        [ "$side" = old ] && program="$old/build/bench/bench_engine"
        "$program" --benchmark_filter="$filter" --benchmark_min_time=0.5 --benchmark_format=json \
            > "$results/$side-$r.json" 2> /dev/null
    done
done
python3 - "$results" "$rounds" <<'PY'
import json, statistics, sys
folder, rounds = sys.argv[1], int(sys.argv[2])
def cpu(side, r):
    data = json.load(open(f"{folder}/{side}-{r}.json"))
    return {b["name"]: b["ns_per_frame"] for b in data["benchmarks"]}
names = sorted(cpu("new", 1))
for name in names:
    pairs = [(cpu("old", r)[name], cpu("new", r)[name]) for r in range(1, rounds + 1)]
    ratios = [o / n for o, n in pairs]
    print(f"{name}: CPU ns per frame, old / new / ratio by round:")
    for o, n in pairs:
        print(f"    {o:8.1f} {n:8.1f} {o / n:6.2f}x")
    print(f"  median {statistics.median(p[0] for p in pairs):.1f} / {statistics.median(p[1] for p in pairs):.1f} ns,"
          f" ratio median {statistics.median(ratios):.2f}x (range {min(ratios):.2f} to {max(ratios):.2f})")
PY
