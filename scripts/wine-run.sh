#!/usr/bin/env bash
# Runs a cross-built Windows program under wine64 in the project's own wine prefix.
# Debian 12 keeps wine64 off PATH; the prefix is made once and reused by later runs.
set -euo pipefail
wine="${TORVELL_WINE:-/usr/lib/wine/wine64}"
export WINEPREFIX="${TORVELL_WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/torvell/wine}"
export WINEDEBUG="${WINEDEBUG:--all}"
# No desktop integration, menus or mono/gecko installer prompts in a test prefix.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml,winemenubuilder.exe=}"
exec "$wine" "$@"
