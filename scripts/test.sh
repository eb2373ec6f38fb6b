#!/usr/bin/env bash
# Sets up, builds everything and runs every test through CTest (GUI tests under a virtual display),
# then cross-builds the engine and the LV2 bundle for 64-bit ARM Linux and runs their tests under
# qemu, cross-builds the Windows module and runs its tests under wine, and fuzzes the saved-state
# loader for a minute from a clang build of its own.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
# Paths relative to the checkout let the compiler cache serve any clone of the project.
export CCACHE_BASEDIR="$root"
"$root/scripts/setup.sh"
"$root/scripts/configure.sh"
cmake --build "$root/build" --parallel "$(nproc)"
(cd "$root/build" && xvfb-run -a -s "-screen 0 1600x1200x24" ctest --output-on-failure --parallel "$(nproc)" --timeout 600)
"$root/scripts/aarch64.sh"
"$root/scripts/windows.sh"
"$root/scripts/fuzz.sh"
