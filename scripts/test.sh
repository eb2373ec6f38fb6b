#!/usr/bin/env bash
# Sets up, builds everything and runs every test through CTest (GUI tests under a virtual display),
# then cross-builds the engine and the LV2 bundle for 64-bit ARM Linux and runs their tests under
# qemu, cross-builds the Windows module and runs its tests under wine, then builds the release
# packages into dist/ and checks them, then fuzzes the saved-state loader for a minute from a
# clang build of its own.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
# Paths relative to the checkout let the compiler cache serve any clone of the project.
export CCACHE_BASEDIR="$root"
# The framework compiles in its build date and time; the last commit's date makes them the same
# in every build of one commit (the compiler reads SOURCE_DATE_EPOCH), and so the packages too.
export SOURCE_DATE_EPOCH="${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct 2> /dev/null || date +%s)}"
"$root/scripts/setup.sh"
"$root/scripts/configure.sh"
cmake --build "$root/build" --parallel "$(nproc)"
(cd "$root/build" && xvfb-run -a -s "-screen 0 1600x1200x24" ctest --output-on-failure --parallel "$(nproc)" --timeout 600)
"$root/scripts/aarch64.sh"
"$root/scripts/windows.sh"
"$root/scripts/package.sh"
"$root/scripts/package-tests.sh"
"$root/scripts/fuzz.sh"
