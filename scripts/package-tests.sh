#!/usr/bin/env bash
# Checks the release packages in dist/ (scripts/package.sh) through CTest, under a virtual display
# for the Windows checks under wine. Extra arguments go to ctest.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh" --windows --packages --aarch64
cmake -S "$root/tests/packages" -B "$root/build-packages" -G Ninja > /dev/null
cd "$root/build-packages"
xvfb-run -a -s "-screen 0 1600x1200x24" ctest --output-on-failure --parallel "$(nproc)" "$@"
