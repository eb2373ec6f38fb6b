#!/bin/sh
# Installs TORVELL from this folder. By default for you alone: the VST3 into ~/.vst3, the LV2
# into ~/.lv2, the programs into ~/.local/bin and the menu entry into ~/.local/share/applications.
#   ./install.sh              for you alone
#   ./install.sh --system     for every user, under /usr/local (run it as root)
#   ./install.sh --prefix DIR the --system layout under DIR instead of /usr/local
# What it puts in place is listed in share/torvell/installed-files, which uninstall.sh reads.
# Whatever this folder lacks is left out: the 64-bit ARM one holds only the LV2.
# Installing again replaces the earlier copy.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
. "$here/places.sh"
choose_places install.sh "$@"

if [ -f "$manifest" ]; then
    "$here/uninstall.sh" "$@" > /dev/null
fi
existing=$share
while [ ! -d "$existing" ]; do existing=$(dirname "$existing"); done
if [ ! -w "$existing" ]; then
    echo "install.sh: cannot write to $existing; run it as root for --system" >&2
    exit 1
fi

list=$(mktemp)
trap 'rm -f "$list"' EXIT

# Makes a folder and any missing parents, noting each one it made.
ensure_dir() {
    [ -d "$1" ] && return 0
    ensure_dir "$(dirname "$1")"
    mkdir "$1"
    echo "d $1" >> "$list"
}

# Copies one file into place with the given mode, if this folder has it.
put() {
    [ -f "$1" ] || return 0
    ensure_dir "$(dirname "$2")"
    cp "$1" "$2"
    chmod "$3" "$2"
    echo "f $2" >> "$list"
}

# Copies a bundle folder file by file, so that each file is listed, if this folder has it.
put_tree() {
    [ -d "$1" ] || return 0
    ensure_dir "$2"
    (cd "$1" && find . -type d | LC_ALL=C sort) | while IFS= read -r d; do ensure_dir "$2/${d#./}"; done
    (cd "$1" && find . -type f | LC_ALL=C sort) | while IFS= read -r f; do
        mode=644
        [ -x "$1/$f" ] && mode=755
        put "$1/$f" "$2/${f#./}" "$mode"
    done
}

ensure_dir "$(dirname "$manifest")"
put_tree "$here/lib/vst3/TORVELL.vst3" "$vst3/TORVELL.vst3"
put_tree "$here/lib/lv2/torvell.lv2" "$lv2/torvell.lv2"
put "$here/bin/torvell" "$bin/torvell" 755
put "$here/bin/torvell-render" "$bin/torvell-render" 755
put "$here/share/icons/hicolor/256x256/apps/torvell.png" "$share/icons/hicolor/256x256/apps/torvell.png" 644
put "$here/share/man/man1/torvell.1.gz" "$share/man/man1/torvell.1.gz" 644
put "$here/share/man/man1/torvell-render.1.gz" "$share/man/man1/torvell-render.1.gz" 644
# The menu entry names the program by its full path: ~/.local/bin is not always on PATH.
if [ -f "$here/share/applications/torvell.desktop" ]; then
    ensure_dir "$share/applications"
    sed "s|^Exec=.*|Exec=\"$bin/torvell\"|" "$here/share/applications/torvell.desktop" > "$share/applications/torvell.desktop"
    echo "f $share/applications/torvell.desktop" >> "$list"
fi

echo "f $manifest" >> "$list"
cp "$list" "$manifest"
echo "Installed TORVELL $(cat "$here/VERSION"):"
# Names the place of what this folder holds at $3.
tell() { if [ -e "$here/$3" ]; then echo "  $1 $2"; fi; }
tell "VST3:      " "$vst3/TORVELL.vst3" lib/vst3/TORVELL.vst3
tell "LV2:       " "$lv2/torvell.lv2" lib/lv2/torvell.lv2
tell "Standalone:" "$bin/torvell" bin/torvell
tell "Render:    " "$bin/torvell-render" bin/torvell-render
echo "Uninstall with: $here/uninstall.sh $*"
