#!/usr/bin/env bash
# Cross-builds the engine, its test suites and the LV2 bundle for 64-bit ARM Linux with Debian's
# aarch64 cross compiler in build-arm64/, then runs the suites under qemu-user. Needs the x86-64
# build in build/ for the comparison of the two machines' output (scripts/test.sh builds it
# first). Extra arguments go to ctest.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
export CCACHE_BASEDIR="$root"
"$root/scripts/setup.sh" --aarch64

launcher=()
if command -v ccache > /dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache); fi
cmake -S "$root" -B "$root/build-arm64" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/aarch64-linux-gnu.cmake" \
    -DTORVELL_X86_BUILD_DIR="$root/build" "${launcher[@]}" > /dev/null
cmake --build "$root/build-arm64" --parallel "$(nproc)"
echo "aarch64 LV2 bundle: $root/build-arm64/torvell.lv2"

(cd "$root/build-arm64" && ctest --output-on-failure --parallel "$(nproc)" --timeout 600 "$@")
