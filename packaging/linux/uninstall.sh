#!/bin/sh
# Removes what install.sh put in place, given the same options (none, --system or --prefix DIR):
# every file it listed, then every folder it made, if nothing else has been put in it since.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
. "$here/places.sh"
choose_places uninstall.sh "$@"

if [ ! -f "$manifest" ]; then
    echo "uninstall.sh: TORVELL is not installed there (no $manifest)" >&2
    exit 1
fi
# Read whole first: the list is among the files it names.
entries=$(cat "$manifest")
printf '%s\n' "$entries" | grep '^f ' | while IFS= read -r line; do rm -f "${line#f }"; done
# Deepest folders first, in the reverse of the order they were made.
printf '%s\n' "$entries" | grep '^d ' | sed -n '1!G;h;$p' | while IFS= read -r line; do rmdir "${line#d }" 2> /dev/null || true; done
echo "Removed TORVELL from $share and the plug-in folders beside it."
