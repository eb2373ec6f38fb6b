#!/usr/bin/env bash
# Cross-builds the Windows x64 VST3, its render tool and its test suites with MinGW-w64 in
# build-win/, then runs those tests under wine on a virtual display. Needs the Linux build in
# build/ for the render comparison (scripts/test.sh builds it first). Extra arguments go to ctest.
# TORVELL_JOBS limits the parallel jobs of the build and the tests (default: every core).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
export CCACHE_BASEDIR="$root"
"$root/scripts/setup.sh" --windows
deps="$("$root/scripts/windows-deps.sh")"

launcher=()
if command -v ccache > /dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache); fi
cmake -S "$root" -B "$root/build-win" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/mingw-w64-x86_64.cmake" \
    -DTORVELL_MINGW_DEPS="$deps" -DTORVELL_LINUX_BUILD_DIR="$root/build" "${launcher[@]}" > /dev/null
cmake --build "$root/build-win" --parallel "${TORVELL_JOBS:-$(nproc)}"
echo "Windows VST3: $root/build-win/shell/TORVELL_artefacts/Release/VST3/TORVELL.vst3"

xvfb-run -a -s "-screen 0 1600x1200x24" "$root/scripts/windows-tests.sh" "$@"
