#!/usr/bin/env bash
# Sets up, builds the plug-in and runs its main job: installs the bundles and renders the
# built-in guitar demo through the installed VST3.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
# Paths relative to the checkout let the compiler cache serve any clone of the project.
export CCACHE_BASEDIR="$root"
# The framework compiles in its build date and time; the last commit's date makes them the same
# in every build of one commit (the compiler reads SOURCE_DATE_EPOCH), and so the packages too.
export SOURCE_DATE_EPOCH="${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct 2> /dev/null || date +%s)}"
"$root/scripts/setup.sh"
"$root/scripts/configure.sh"
# Only what the main job needs: the plug-in (VST3 and Standalone), the LV2 bundle and the render
# tool. The test suites and benchmarks are left to scripts/test.sh, which builds everything.
cmake --build "$root/build" --parallel "$(nproc)" --target TORVELL_VST3 TORVELL_Standalone torvell_lv2 torvell-render

# Install the bundles where Linux hosts look for them.
vst3="$root/build/shell/TORVELL_artefacts/Release/VST3/TORVELL.vst3"
lv2="$root/build/torvell.lv2"
mkdir -p "$HOME/.vst3" "$HOME/.lv2"
rm -rf "$HOME/.vst3/TORVELL.vst3" "$HOME/.lv2/torvell.lv2"
cp -r "$vst3" "$HOME/.vst3/"
cp -r "$lv2" "$HOME/.lv2/"
echo "Installed VST3: $HOME/.vst3/TORVELL.vst3"
echo "Installed LV2:  $HOME/.lv2/torvell.lv2"

# The main job: the demo through the bundle just installed, loaded from disk as a host loads it.
"$root/build/tools/render/torvell-render" --plugin "$HOME/.vst3/TORVELL.vst3" --demo-dir "$root/out"
echo "Listen to $root/out/torvell-demo.wav (the dry guitar is $root/out/torvell-demo-dry.wav)."
