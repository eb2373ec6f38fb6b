#!/usr/bin/env bash
# Runs the Windows build's tests (build-win/) under wine; scripts/windows.sh calls it on a virtual
# display. The prefix is made on first use and kept outside the checkout. Extra arguments go to ctest.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
export TORVELL_WINEPREFIX="${TORVELL_WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/torvell/wine}"
mkdir -p "$(dirname "$TORVELL_WINEPREFIX")"
# wineboot makes the prefix if needed and starts wine's server and services for the whole run;
# started here, with their output discarded, they cannot hold the output pipe of the first test
# program that CTest runs. They are stopped when the run ends, before the virtual display goes.
if ! "$root/scripts/wine-run.sh" wineboot --init > /dev/null 2>&1; then
    echo "windows-tests: wine could not start in $TORVELL_WINEPREFIX" >&2
    exit 1
fi
trap 'WINEPREFIX="$TORVELL_WINEPREFIX" /usr/lib/wine/wineserver64 -k > /dev/null 2>&1 || true' EXIT
cd "$root/build-win"
ctest --output-on-failure --parallel "${TORVELL_JOBS:-$(nproc)}" --timeout 900 "$@"
