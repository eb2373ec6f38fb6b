#!/usr/bin/env bash
# Builds the benchmarks if needed (release build in build/) and runs every one, printing
# mean, median and spread of 5 repetitions. Extra arguments go to each benchmark program, e.g.
#   ./scripts/bench.sh --benchmark_filter=Chain --benchmark_repetitions=9
# TORVELL_BENCH_BUILD_DIR picks another build directory (configured as Release if new);
# TORVELL_BENCH_JSON_DIR, if set, also receives each program's results as <program>.json.
# Last, scripts/bench-ratio.sh compares the full chain with the engine of 3dcc2fe in one paired run.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TORVELL_BENCH_BUILD_DIR:-$root/build}"

"$root/scripts/setup.sh"
if [ "$build" = "$root/build" ]; then
    "$root/scripts/configure.sh" -DTORVELL_BUILD_BENCH=ON
elif [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTORVELL_BUILD_BENCH=ON > /dev/null
fi

build_type="$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt")"
case "$build_type" in
    Release|RelWithDebInfo) ;;
    *) echo "bench.sh: $build is a '$build_type' build; benchmarks need Release or RelWithDebInfo" >&2; exit 1 ;;
esac

# The engine programs always exist; the framework comparisons and the editor only with the plug-in.
programs=()
available="$(cmake --build "$build" --target help)"
for p in bench_engine bench_reference bench_editor; do
    if grep -q "^$p:" <<< "$available"; then programs+=("$p"); fi
done
cmake --build "$build" --parallel "$(nproc)" --target "${programs[@]}"

for p in "${programs[@]}"; do
    args=(--benchmark_repetitions=5 --benchmark_display_aggregates_only=true)
    if [ -n "${TORVELL_BENCH_JSON_DIR:-}" ]; then
        mkdir -p "$TORVELL_BENCH_JSON_DIR"
        args+=(--benchmark_out="$TORVELL_BENCH_JSON_DIR/$p.json" --benchmark_out_format=json)
    fi
    run=("$build/bench/$p" "${args[@]}" "$@")
    # The editor paints off screen but the windowing system must still be reachable.
    if [ "$p" = bench_editor ] && [ -z "${DISPLAY:-}" ] && command -v xvfb-run > /dev/null; then
        run=(xvfb-run -a -s "-screen 0 1600x1200x24" "${run[@]}")
    fi
    echo "== $p"
    "${run[@]}"
done

# The full chain against the engine before it was made cheaper, in one alternating run.
if git -C "$root" rev-parse --verify -q "${TORVELL_BENCH_BASELINE:-3dcc2fe}^{commit}" > /dev/null; then
    "$root/scripts/bench-ratio.sh" "$build"
fi
