#!/usr/bin/env bash
# Builds the static MinGW-w64 libpng and libjpeg that the Windows module's image decoding links,
# and the libFLAC that the render tool reads FLAC files with,
# from Debian's own source packages, once; later runs print the cached prefix at once.
# Prints the prefix on stdout (everything else goes to stderr).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cache="${TORVELL_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/torvell}"
packages=(libpng1.6 libjpeg-turbo flac)
host=x86_64-w64-mingw32

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

# The source packages' versions name the prefix, so a Debian update rebuilds instead of mixing.
source_version() {
    apt-cache showsrc "$1" 2>/dev/null | sed -n 's/^Version: //p' | sort -V | tail -1
}

ensure_deb_src() {
    if [ -n "$(source_version libpng1.6)" ]; then return; fi
    echo "windows-deps: adding deb-src entries for Debian's archive" >&2
    local list=/etc/apt/sources.list.d/torvell-deb-src.sources
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
        sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources | $SUDO tee "$list" > /dev/null
    else
        grep -h '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' \
            | $SUDO tee /etc/apt/sources.list.d/torvell-deb-src.list > /dev/null
    fi
    $SUDO apt-get update -qq >&2
}

ensure_deb_src
# Bump when this recipe changes what lands in the prefix.
key="recipe3-"
for p in "${packages[@]}"; do
    v="$(source_version "$p")"
    if [ -z "$v" ]; then echo "windows-deps: no source package $p in the archive" >&2; exit 1; fi
    key+="${p}_${v}-"
done
key="${key%-}"
prefix="$cache/mingw-deps/${key//[:+]/_}"
if [ -f "$prefix/.complete" ]; then echo "$prefix"; exit 0; fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
echo "windows-deps: building ${packages[*]} for $host into $prefix" >&2
chmod 755 "$work"
# A mirror may list a newer security release than it serves; take the newest one it has.
for p in "${packages[@]}"; do
    fetched=""
    for v in $(apt-cache showsrc "$p" | sed -n 's/^Version: //p' | sort -Vr); do
        if (cd "$work" && apt-get source -qq --download-only "$p=$v" > /dev/null 2>&1); then fetched="$v"; break; fi
    done
    if [ -z "$fetched" ]; then echo "windows-deps: cannot download the source of $p" >&2; exit 1; fi
    echo "windows-deps: $p $fetched" >&2
done
for dsc in "$work"/*.dsc; do (cd "$work" && dpkg-source -x -q "$dsc" >&2); done

toolchain="$root/cmake/toolchains/mingw-w64-x86_64.cmake"
rm -rf "$prefix"
common=(-G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release
        -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_POSITION_INDEPENDENT_CODE=ON)

jpeg_src="$(find "$work" -maxdepth 1 -type d -name 'libjpeg-turbo-*' | head -1)"
cmake -S "$jpeg_src" -B "$work/build-jpeg" "${common[@]}" \
    -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF -DWITH_JPEG8=OFF >&2
cmake --build "$work/build-jpeg" --parallel "$(nproc)" --target jpeg-static >&2
mkdir -p "$prefix/lib" "$prefix/include"
cp "$work/build-jpeg/libjpeg.a" "$prefix/lib/"
cp "$jpeg_src/jpeglib.h" "$jpeg_src/jmorecfg.h" "$jpeg_src/jerror.h" "$jpeg_src/jpegint.h" "$work/build-jpeg/jconfig.h" "$prefix/include/"

png_src="$(find "$work" -maxdepth 1 -type d -name 'libpng1.6-*' | head -1)"
cmake -S "$png_src" -B "$work/build-png" "${common[@]}" \
    -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DSKIP_INSTALL_PROGRAMS=ON \
    -DZLIB_INCLUDE_DIR=/usr/$host/include -DZLIB_LIBRARY=/usr/$host/lib/libz.a >&2
cmake --build "$work/build-png" --parallel "$(nproc)" --target png_static >&2
cp "$work"/build-png/libpng*.a "$prefix/lib/"
ln -sf "$(basename "$(ls "$prefix"/lib/libpng1*.a | head -1)")" "$prefix/lib/libpng.a" 2>/dev/null || true
cp "$png_src/png.h" "$png_src/pngconf.h" "$work/build-png/pnglibconf.h" "$prefix/include/"

flac_src="$(find "$work" -maxdepth 1 -type d -name 'flac-*' | head -1)"
cmake -S "$flac_src" -B "$work/build-flac" "${common[@]}" -DBUILD_SHARED_LIBS=OFF -DWITH_OGG=OFF \
    -DBUILD_CXXLIBS=OFF -DBUILD_PROGRAMS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_TESTING=OFF -DBUILD_DOCS=OFF \
    -DINSTALL_MANPAGES=OFF -DWITH_STACK_PROTECTOR=OFF >&2
cmake --build "$work/build-flac" --parallel "$(nproc)" --target FLAC >&2
cp "$(find "$work/build-flac" -name libFLAC.a | head -1)" "$prefix/lib/"
mkdir -p "$prefix/include/FLAC"
cp "$flac_src"/include/FLAC/*.h "$prefix/include/FLAC/"

touch "$prefix/.complete"
echo "$prefix"
