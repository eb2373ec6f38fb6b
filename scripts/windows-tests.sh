#!/usr/bin/env bash
# Runs the Windows build's tests (build-win/) under wine; scripts/windows.sh calls it on a virtual
# display. One wine server serves the whole run, so each test program starts quickly; the prefix
# is made on first use and kept outside the checkout. Extra arguments go to ctest.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
export TORVELL_WINEPREFIX="${TORVELL_WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/torvell/wine}"
server=/usr/lib/wine/wineserver64
WINEPREFIX="$TORVELL_WINEPREFIX" "$server" -p > /dev/null 2>&1
trap 'WINEPREFIX="$TORVELL_WINEPREFIX" "$server" -k > /dev/null 2>&1 || true' EXIT
# Starting wine's own services here, with their output discarded, keeps them from holding the
# output pipe of the first test program that CTest runs.
"$root/scripts/wine-run.sh" wineboot --init > /dev/null 2>&1
cd "$root/build-win"
ctest --output-on-failure --parallel "$(nproc)" --timeout 900 "$@"
