#!/usr/bin/env bash
# Builds one target of an earlier commit's engine (engine only, no tests) into FOLDER/build, from
# that commit's files in FOLDER/src; does nothing when FOLDER already holds that commit's build.
#   ./scripts/build-earlier-engine.sh COMMIT FOLDER TARGET
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
commit="$1"
folder="$2"
target="$3"
if [ -f "$folder/done-$target" ] && [ "$(cat "$folder/commit" 2> /dev/null)" = "$commit" ]; then
    exit 0
fi
rm -rf "$folder"
mkdir -p "$folder/src"
git -C "$root" archive "$commit" | tar -x -C "$folder/src"
launcher=()
if command -v ccache > /dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
CCACHE_BASEDIR="$folder/src" cmake -S "$folder/src" -B "$folder/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DTORVELL_BUILD_PLUGIN=OFF -DTORVELL_BUILD_TESTS=OFF "${launcher[@]}" > /dev/null
CCACHE_BASEDIR="$folder/src" cmake --build "$folder/build" --parallel 2 --target "$target" > /dev/null
echo "$commit" > "$folder/commit"
touch "$folder/done-$target"
