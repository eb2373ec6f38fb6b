#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the tools need. Quick when all are present.
# With --windows, also the MinGW-w64 cross compiler and wine for the Windows module; with
# --packages, the tools that build and check the release packages (scripts/package.sh); with
# --aarch64, the 64-bit ARM cross compiler and the user-mode emulator its suites run under.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config ccache
    juce-modules-source juce-tools
    lv2-dev lilv-utils sordi python3
    libgtest-dev libgmock-dev googletest libbenchmark-dev
    clang libclang-rt-14-dev
    xvfb xauth fonts-dejavu-core
    libflac-dev libvorbis-dev libogg-dev
    libasound2-dev libjack-jackd2-dev
    libfreetype-dev libfontconfig1-dev libpng-dev libjpeg-dev zlib1g-dev
    libx11-dev libxrandr-dev libxinerama-dev libxcursor-dev libxext-dev libxcomposite-dev
    libcurl4-openssl-dev
    jackd2 xdotool sox python3-soundfile python3-numpy
)
for option in "$@"; do
    case "$option" in
        --windows)
            packages+=(
                g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
                mingw-w64-x86-64-dev libz-mingw-w64-dev wine64 dpkg-dev
            )
            ;;
        --packages) packages+=(nsis lintian desktop-file-utils dpkg-dev zip) ;;
        --aarch64) packages+=(g++-aarch64-linux-gnu gcc-aarch64-linux-gnu qemu-user) ;;
        *) echo "setup.sh: unknown option $option" >&2; exit 2 ;;
    esac
done

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}"
# jackd2 asks whether to grant realtime scheduling; the tests run it without, so the answer is no.
echo "jackd2 jackd/tweak_rt_limits boolean false" | $SUDO debconf-set-selections
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
