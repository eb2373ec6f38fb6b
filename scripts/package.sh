#!/usr/bin/env bash
# Builds the release packages into dist/ from the Linux build in build/ and the Windows build in
# build-win/ (scripts/test.sh makes both first; scripts/package-tests.sh checks the result):
#   TORVELL-<version>-windows-x64-setup.exe   NSIS setup program
#   TORVELL-<version>-windows-x64.zip         the same files, for copying by hand
#   torvell_<version>_amd64.deb               Debian and Ubuntu
#   torvell-<version>-linux-x86_64.tar.gz     other Linux systems, with install.sh and uninstall.sh
#   SHA256SUMS
# A folder given as the argument receives them instead of dist/. The version is the CMake project's. Times, owners and the order of files are fixed, from the
# last commit's date (SOURCE_DATE_EPOCH), so that the same commit gives the same bytes.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build"
win="$root/build-win"
dist="$(realpath -m "${1:-$root/dist}")"
packaging="$root/packaging"

"$root/scripts/setup.sh" --packages

version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"
if [ -z "$version" ]; then echo "package.sh: no configured build in $build" >&2; exit 1; fi
export SOURCE_DATE_EPOCH="${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct)}"
export TZ=UTC LC_ALL=C.UTF-8
umask 022

vst3_linux="$build/shell/TORVELL_artefacts/Release/VST3/TORVELL.vst3"
standalone_linux="$build/shell/TORVELL_artefacts/Release/Standalone/TORVELL"
vst3_windows="$win/shell/TORVELL_artefacts/Release/VST3/TORVELL.vst3"
standalone_windows="$win/shell/TORVELL_artefacts/Release/Standalone/TORVELL.exe"
for needed in "$vst3_linux" "$standalone_linux" "$build/torvell.lv2/torvell.so" "$build/tools/render/torvell-render" \
              "$vst3_windows" "$standalone_windows" "$win/tools/render/torvell-render.exe"; do
    if [ ! -e "$needed" ]; then echo "package.sh: $needed is missing; build it first" >&2; exit 1; fi
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
rm -rf "$dist"
mkdir -p "$dist"

# Every entry of a tree gets the commit's time, so archives do not carry the build's times.
clamp_times() { find "$1" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +; }

with_version() { sed "s/@VERSION@/$version/g" "$1"; }

# Symbol tables and the compiler's notes stay out of the products, as Debian's own packages do.
strip_elf() {
    case "$1" in
        *.so) strip --strip-unneeded --remove-section=.comment --remove-section=.note "$1" ;;
        *) strip --remove-section=.comment --remove-section=.note "$1" ;;
    esac
}

# The Linux files in an installed layout under $1: bin/, lib/vst3, lib/lv2 and share/.
stage_linux() {
    local to="$1"
    mkdir -p "$to/bin" "$to/lib/vst3" "$to/lib/lv2" "$to/share/applications" \
             "$to/share/icons/hicolor/256x256/apps" "$to/share/man/man1"
    cp -r "$vst3_linux" "$to/lib/vst3/"
    cp -r "$build/torvell.lv2" "$to/lib/lv2/"
    install -m 755 "$standalone_linux" "$to/bin/torvell"
    install -m 755 "$build/tools/render/torvell-render" "$to/bin/torvell-render"
    install -m 644 "$packaging/linux/torvell.desktop" "$to/share/applications/"
    install -m 644 "$root/resources/icons/torvell.png" "$to/share/icons/hicolor/256x256/apps/"
    for page in torvell.1 torvell-render.1; do
        with_version "$packaging/man/$page" | gzip -9n > "$to/share/man/man1/$page.gz"
    done
    find "$to" -type f -name '*.so' -exec chmod 644 {} +
    find "$to" -type f \( -name '*.so' -o -path '*/bin/*' \) | while read -r elf; do strip_elf "$elf"; done
}

# The Debian changelog of this native package, made from CHANGELOG.md: one entry per release.
debian_changelog() {
    python3 - "$root/CHANGELOG.md" "$SOURCE_DATE_EPOCH" <<'PY'
import email.utils, re, sys, textwrap
text, when = open(sys.argv[1]).read(), int(sys.argv[2])
date = email.utils.formatdate(when, usegmt=False).replace("-0000", "+0000")
for release, body in re.findall(r"^## (\S+)\n(.*?)(?=^## |\Z)", text, re.S | re.M):
    items = [" ".join(item.split()) for item in re.findall(r"^- (.*?)(?=^- |^\s*$|\Z)", body, re.S | re.M)]
    print(f"torvell ({release}) stable; urgency=medium\n")
    for item in items:
        print(textwrap.fill(item.replace("`", ""), 78, initial_indent="  * ", subsequent_indent="    ", break_on_hyphens=False))
    print(f"\n -- Oskaro <torvell@oskaro.audio>  {date}\n")
PY
}

# What the binaries need: the libraries they link (dpkg-shlibdeps) and the ones the framework
# opens while running (X11, named in the binaries), by the packages that hold them here.
debian_depends() {
    local files=("$@") linked needed opened=()
    mkdir -p "$work/shlibs/debian"
    printf 'Source: torvell\n\nPackage: torvell\nArchitecture: amd64\n' > "$work/shlibs/debian/control"
    linked="$(cd "$work/shlibs" && dpkg-shlibdeps -O "${files[@]}" 2> /dev/null | sed -n 's/^shlibs:Depends=//p')"
    needed="$(objdump -p "${files[@]}" | awk '$1 == "NEEDED" { print $2 }' | sort -u)"
    for soname in $(strings "${files[@]}" | grep -E '^lib[A-Za-z0-9_+-]+\.so\.[0-9]+$' | sort -u); do
        if grep -qxF "$soname" <<< "$needed"; then continue; fi
        local owner
        owner="$(dpkg-query -S "*/x86_64-linux-gnu/$soname" 2> /dev/null | head -1 | cut -d: -f1 || true)"
        if [ -n "$owner" ]; then opened+=("$owner"); fi
    done
    { tr ',' '\n' <<< "$linked" | sed 's/^ *//'; printf '%s\n' "${opened[@]}"; } | grep -v '^$' | sort -u | paste -sd, | sed 's/,/, /g'
}

build_deb() {
    local root_dir="$work/deb"
    stage_linux "$root_dir/usr"
    mkdir -p "$root_dir/usr/share/doc/torvell" "$root_dir/DEBIAN"
    install -m 644 "$packaging/debian/copyright" "$root_dir/usr/share/doc/torvell/copyright"
    debian_changelog | gzip -9n > "$root_dir/usr/share/doc/torvell/changelog.gz"
    chmod 644 "$root_dir/usr/share/doc/torvell/changelog.gz"

    local binaries
    mapfile -t binaries < <(find "$root_dir/usr" -type f \( -name '*.so' -o -path '*/bin/*' \) | sort)
    local depends size
    depends="$(debian_depends "${binaries[@]}")"
    # dpkg's own measure: each file in whole KiB rounded up, one per other entry.
    size="$(cd "$root_dir" && find usr -type f -printf '%s\n' | awk '{ k += int(($1 + 1023) / 1024) } END { print k }')"
    size=$((size + $(cd "$root_dir" && find usr ! -type f | wc -l)))
    with_version "$packaging/debian/control.in" | sed "s/@INSTALLED_SIZE@/$size/; s/@DEPENDS@/$depends/" \
        > "$root_dir/DEBIAN/control"
    (cd "$root_dir" && find usr -type f | sort | xargs md5sum) > "$root_dir/DEBIAN/md5sums"
    chmod 644 "$root_dir/DEBIAN/control" "$root_dir/DEBIAN/md5sums"
    clamp_times "$root_dir"
    dpkg-deb --root-owner-group -Zxz --build "$root_dir" "$dist/torvell_${version}_amd64.deb" > /dev/null
}

build_tarball() {
    local name="torvell-$version-linux-x86_64"
    local top="$work/tar/$name"
    stage_linux "$top"
    install -m 755 "$packaging/linux/install.sh" "$packaging/linux/uninstall.sh" "$top/"
    install -m 644 "$packaging/linux/places.sh" "$root/LICENSE" "$root/README.md" "$root/CHANGELOG.md" "$top/"
    echo "$version" > "$top/VERSION"
    clamp_times "$top"
    tar --sort=name --owner=0 --group=0 --numeric-owner --format=gnu -C "$work/tar" -cf - "$name" \
        | gzip -9n > "$dist/$name.tar.gz"
}

# The Windows files as they are installed: the bundle folder, the programs, README and licence.
stage_windows() {
    local to="$1"
    mkdir -p "$to"
    cp -r "$vst3_windows" "$to/"
    install -m 755 "$win/tools/render/torvell-render.exe" "$to/"
    x86_64-w64-mingw32-strip "$to/torvell-render.exe"
    install -m 755 "$standalone_windows" "$to/"
    x86_64-w64-mingw32-strip "$to/TORVELL.exe"
    # Notepad and the installer's licence page read Windows line ends.
    with_version "$packaging/windows/README.txt" | sed 's/$/\r/' > "$to/README.txt"
    sed 's/$/\r/' "$root/LICENSE" > "$to/LICENSE.txt"
    clamp_times "$to"
}

# The icon of the setup program and its uninstaller: the application icon, in the PNG form of
# Windows icon files that Windows Vista and later read.
windows_icon() {
    python3 - "$root/resources/icons/torvell.png" "$1" <<'PY'
import struct, sys
png = open(sys.argv[1], "rb").read()
width, height = struct.unpack(">II", png[16:24])
entry = struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32, len(png), 6 + 16)
open(sys.argv[2], "wb").write(struct.pack("<HHH", 0, 1, 1) + entry + png)
PY
}

build_installer() {
    local stage="$work/setup"
    stage_windows "$stage"
    windows_icon "$work/torvell.ico"
    local size
    size="$(find "$stage" -type f -printf '%s\n' | awk '{ b += $1 } END { print int((b + 1023) / 1024) }')"
    makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$version" -DSTAGE="$stage" -DSIZE_KB="$size" -DICON="$work/torvell.ico" \
        -DOUTFILE="$dist/TORVELL-$version-windows-x64-setup.exe" "$packaging/windows/installer.nsi"
}

build_zip() {
    local name="TORVELL-$version-windows-x64"
    stage_windows "$work/zip/$name"
    (cd "$work/zip" && find "$name" | sort | zip -X -9 -q -@ "$dist/$name.zip")
}

build_installer
build_zip
build_deb
build_tarball
(cd "$dist" && sha256sum "TORVELL-$version-windows-x64-setup.exe" "TORVELL-$version-windows-x64.zip" \
    "torvell_${version}_amd64.deb" "torvell-$version-linux-x86_64.tar.gz" > SHA256SUMS)
echo "Packages of TORVELL $version in $dist:"
(cd "$dist" && ls -l --time-style=+ | tail -n +2)
