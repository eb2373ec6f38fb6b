#!/usr/bin/env bash
# The full chain of an earlier commit's engine (default 8a0bd30) against this checkout's, in one
# process: both LV2 binaries are loaded by bench_paired and timed in turn at defaults and with
# everything on, 48 and 96 kHz, 64, 128 and 1024-frame blocks.
#   ./scripts/bench-paired.sh [build-dir]
# TORVELL_BENCH_BASELINE picks the earlier commit; other settings go through TORVELL_PAIRED_ARGS
# (e.g. "--rounds 7 --seconds 0.5"). Pin it to one CPU with taskset on a shared machine.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(realpath -m "${1:-$root/build}")"
commit="${TORVELL_BENCH_BASELINE:-8a0bd30}"
old="$build/bench-paired-baseline"

"$root/scripts/build-earlier-engine.sh" "$commit" "$old" torvell_lv2
cmake --build "$build" --parallel 2 --target bench_paired torvell_lv2 > /dev/null

echo "== $commit against $(git -C "$root" rev-parse --short HEAD)"
# shellcheck disable=SC2086
"$build/bench/bench_paired" "$old/build/torvell.lv2/torvell.so" "$build/torvell.lv2/torvell.so" ${TORVELL_PAIRED_ARGS:-}
