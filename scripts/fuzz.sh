#!/usr/bin/env bash
# Builds the saved-state fuzzer with clang in build-fuzz/ and runs it for a bounded time from the
# committed seeds (about a minute). Extra arguments go to ctest.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
export CCACHE_BASEDIR="$root"
# This build carries debug information for readable findings; without this the compiler cache
# would key it on the checkout's folder and miss in every fresh clone.
export CCACHE_NOHASHDIR=true
"$root/scripts/setup.sh"
launcher=()
if command -v ccache > /dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache); fi
cmake -S "$root" -B "$root/build-fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ "${launcher[@]}" \
    -DTORVELL_FUZZ=ON -DTORVELL_BUILD_PLUGIN=OFF -DTORVELL_BUILD_TESTS=OFF -DTORVELL_BUILD_BENCH=OFF > /dev/null
cmake --build "$root/build-fuzz" --parallel "$(nproc)" --target torvell_state_fuzzer
cd "$root/build-fuzz"
ctest --output-on-failure -L fuzz "$@"
# What the run covered, also when it passed.
log="$root/build-fuzz/Testing/Temporary/LastTest.log"
grep -hE "^(Done|stat::)" "$log" || true
awk '/^Done [0-9]+ runs in [0-9]+ second/ && $5 > 0 { printf "State fuzzer: %d inputs in %d s, %d per second\n", $2, $5, $2 / $5 }' "$log" || true
