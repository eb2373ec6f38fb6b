#!/usr/bin/env bash
# Cross-builds the Windows x64 VST3, its render tool and its test suites with MinGW-w64 in
# build-win/, then runs those tests under wine on a virtual display. Needs the Linux build in
# build/ for the render comparison (scripts/test.sh builds it first). Extra arguments go to ctest.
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
cmake --build "$root/build-win" --parallel "$(nproc)"
echo "Windows VST3: $root/build-win/shell/TORVELL_artefacts/Release/VST3/TORVELL.vst3"

# One wine server for the whole run, inside the virtual display that its windows use; the prefix
# is made on first use and kept outside the checkout.
export TORVELL_WINEPREFIX="${TORVELL_WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/torvell/wine}"
run_tests() {
    local server=/usr/lib/wine/wineserver64
    WINEPREFIX="$TORVELL_WINEPREFIX" "$server" -p > /dev/null 2>&1
    "$root/scripts/wine-run.sh" wineboot --init > /dev/null 2>&1
    local status=0
    (cd "$root/build-win" && ctest --output-on-failure --parallel "$(nproc)" --timeout 900 "$@") || status=$?
    WINEPREFIX="$TORVELL_WINEPREFIX" "$server" -k > /dev/null 2>&1 || true
    return "$status"
}
export -f run_tests
export root
xvfb-run -a -s "-screen 0 1600x1200x24" bash -c 'run_tests "$@"' run_tests "$@"
