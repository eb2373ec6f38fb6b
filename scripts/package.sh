#!/usr/bin/env bash
# Builds the release packages into dist/ from the Linux build in build/, the Windows build in
# build-win/ and the 64-bit ARM build in build-arm64/ (scripts/test.sh makes all three first;
# scripts/package-tests.sh checks the result):
#   TORVELL-<version>-windows-x64-setup.exe   NSIS setup program
#   TORVELL-<version>-windows-x64.zip         the same files, for copying by hand
#   torvell_<version>_amd64.deb               Debian and Ubuntu
#   torvell-<version>-linux-x86_64.tar.gz     other Linux systems, with install.sh and uninstall.sh
#   torvell-lv2_<version>_arm64.deb           the LV2 plug-in alone, for 64-bit ARM Debian and Ubuntu
#   torvell-<version>-linux-aarch64.tar.gz    the same for other 64-bit ARM Linux systems
#   SHA256SUMS
# A folder given as the argument receives them instead of dist/. The version is the CMake project's. Times, owners and the order of files are fixed, from the
# last commit's date (SOURCE_DATE_EPOCH), so that the same commit gives the same bytes.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build"
win="$root/build-win"
arm="$root/build-arm64"
dist="$(realpath -m "${1:-$root/dist}")"
packaging="$root/packaging"

"$root/scripts/setup.sh" --packages --aarch64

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
              "$vst3_windows" "$standalone_windows" "$win/tools/render/torvell-render.exe" \
              "$arm/torvell.lv2/torvell.so"; do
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
# A second argument names the strip of another machine's binaries.
strip_elf() {
    local tool="${2:-strip}"
    case "$1" in
        *.so) "$tool" --strip-unneeded --remove-section=.comment --remove-section=.note "$1" ;;
        *) "$tool" --remove-section=.comment --remove-section=.note "$1" ;;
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

# The 64-bit ARM LV2 bundle, stripped, in an installed layout under $1: lib/lv2.
stage_arm_lv2() {
    mkdir -p "$1/lib/lv2"
    cp -r "$arm/torvell.lv2" "$1/lib/lv2/"
    chmod 644 "$1/lib/lv2/torvell.lv2/torvell.so"
    strip_elf "$1/lib/lv2/torvell.lv2/torvell.so" aarch64-linux-gnu-strip
}

# dpkg-shlibdeps' Depends for the binary package $1 of architecture $2 holding the files after
# them; DPKG_SHLIBDEPS_OPTIONS adds options.
shlibs_depends() {
    local package="$1" arch="$2"
    shift 2
    mkdir -p "$work/shlibs-$arch/debian"
    printf 'Source: torvell\n\nPackage: %s\nArchitecture: %s\n' "$package" "$arch" > "$work/shlibs-$arch/debian/control"
    # shellcheck disable=SC2086
    (cd "$work/shlibs-$arch" && dpkg-shlibdeps -O ${DPKG_SHLIBDEPS_OPTIONS:-} "$@" 2> /dev/null) | sed -n 's/^shlibs:Depends=//p'
}

# What the binaries need: the libraries they link (dpkg-shlibdeps) and the ones the framework
# opens while running (X11, named in the binaries), by the packages that hold them here.
debian_depends() {
    local files=("$@") linked needed opened=()
    linked="$(shlibs_depends torvell amd64 "${files[@]}")"
    needed="$(objdump -p "${files[@]}" | awk '$1 == "NEEDED" { print $2 }' | sort -u)"
    for soname in $(strings "${files[@]}" | grep -E '^lib[A-Za-z0-9_+-]+\.so\.[0-9]+$' | sort -u); do
        if grep -qxF "$soname" <<< "$needed"; then continue; fi
        local owner
        owner="$(dpkg-query -S "*/x86_64-linux-gnu/$soname" 2> /dev/null | head -1 | cut -d: -f1 || true)"
        if [ -n "$owner" ]; then opened+=("$owner"); fi
    done
    { tr ',' '\n' <<< "$linked" | sed 's/^ *//'; printf '%s\n' "${opened[@]}"; } | grep -v '^$' | sort -u | paste -sd, | sed 's/,/, /g'
}

# What the ARM bundle links, from the cross toolchain's library packages: their shlibs and symbols
# files give the versions, but name the cross packages (libc6:arm64, libgcc-s1-arm64-cross). On a
# 64-bit ARM system the same libraries come in the native packages, so the qualifier and the
# suffix go.
arm_depends() {
    DPKG_SHLIBDEPS_OPTIONS="-l/usr/aarch64-linux-gnu/lib" shlibs_depends torvell-lv2 arm64 "$@" \
        | sed 's/:arm64//g; s/-arm64-cross//g'
}

# Debian's measure of an unpacked tree under $1: each file in whole KiB rounded up, one per other entry.
installed_size() {
    local size
    size="$(cd "$1" && find usr -type f -printf '%s\n' | awk '{ k += int(($1 + 1023) / 1024) } END { print k }')"
    echo $((size + $(cd "$1" && find usr ! -type f | wc -l)))
}

# The documents every package of this source carries, in /usr/share/doc/$2 under $1.
debian_docs() {
    local doc="$1/usr/share/doc/$2"
    mkdir -p "$doc"
    install -m 644 "$packaging/debian/copyright" "$doc/copyright"
    debian_changelog | gzip -9n > "$doc/changelog.gz"
    chmod 644 "$doc/changelog.gz"
}

# The package file $3 from the tree under $1 with the control template $2, its size and depends $4.
assemble_deb() {
    local root_dir="$1"
    mkdir -p "$root_dir/DEBIAN"
    with_version "$2" | sed "s/@INSTALLED_SIZE@/$(installed_size "$root_dir")/; s/@DEPENDS@/$4/" \
        > "$root_dir/DEBIAN/control"
    (cd "$root_dir" && find usr -type f | sort | xargs md5sum) > "$root_dir/DEBIAN/md5sums"
    chmod 644 "$root_dir/DEBIAN/control" "$root_dir/DEBIAN/md5sums"
    clamp_times "$root_dir"
    dpkg-deb --root-owner-group -Zxz --build "$root_dir" "$dist/$3" > /dev/null
}

build_deb() {
    local root_dir="$work/deb"
    stage_linux "$root_dir/usr"
    debian_docs "$root_dir" torvell
    local binaries depends
    mapfile -t binaries < <(find "$root_dir/usr" -type f \( -name '*.so' -o -path '*/bin/*' \) | sort)
    depends="$(debian_depends "${binaries[@]}")"
    assemble_deb "$root_dir" "$packaging/debian/control.in" "torvell_${version}_amd64.deb" "$depends"
}

build_arm_deb() {
    local root_dir="$work/deb-arm64"
    stage_arm_lv2 "$root_dir/usr"
    debian_docs "$root_dir" torvell-lv2
    local depends
    depends="$(arm_depends "$root_dir/usr/lib/lv2/torvell.lv2/torvell.so")"
    assemble_deb "$root_dir" "$packaging/debian/control-lv2-arm64.in" "torvell-lv2_${version}_arm64.deb" "$depends"
}

# A tarball for other Linux systems of machine $1 (as uname -m names it), its files staged by $2.
build_tarball() {
    local name="torvell-$version-linux-$1"
    local top="$work/tar/$name"
    "$2" "$top"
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
build_tarball x86_64 stage_linux
build_arm_deb
build_tarball aarch64 stage_arm_lv2
(cd "$dist" && sha256sum "TORVELL-$version-windows-x64-setup.exe" "TORVELL-$version-windows-x64.zip" \
    "torvell_${version}_amd64.deb" "torvell-$version-linux-x86_64.tar.gz" \
    "torvell-lv2_${version}_arm64.deb" "torvell-$version-linux-aarch64.tar.gz" > SHA256SUMS)
echo "Packages of TORVELL $version in $dist:"
(cd "$dist" && ls -l --time-style=+ | tail -n +2)
