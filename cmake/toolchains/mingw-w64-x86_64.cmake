# Cross-builds the Windows x64 module with Debian's MinGW-w64 (posix threads), tested under wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(_mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${_mingw}-windres)
set(CMAKE_AR ${_mingw}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${_mingw}-gcc-ranlib-posix CACHE FILEPATH "")

# Libraries come from the MinGW sysroot (the static libpng, libjpeg and libFLAC of
# scripts/windows-deps.sh are named by path in TorvellWindows.cmake); programs such as juceaide
# come from the build machine.
set(TORVELL_MINGW_DEPS "" CACHE PATH "Prefix of the static MinGW libpng, libjpeg and libFLAC")
set(CMAKE_FIND_ROOT_PATH /usr/${_mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

# GCC does not keep the stack 32-byte aligned on Win64, so aligned AVX spills could fault;
# the assembler turns every aligned vector move into its unaligned form, which costs nothing.
set(CMAKE_C_FLAGS_INIT "-Wa,-muse-unaligned-vector-move")
set(CMAKE_CXX_FLAGS_INIT "-Wa,-muse-unaligned-vector-move")

# Cross-built test programs run under wine (scripts/wine-run.sh picks the binary and the prefix).
get_filename_component(_torvell_root "${CMAKE_CURRENT_LIST_DIR}/../.." ABSOLUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR "${_torvell_root}/scripts/wine-run.sh")

# Debian installs JUCE's package config under the build machine's multiarch folder, which a
# Windows target never searches.
file(GLOB _juce_config_dirs /usr/lib/*/cmake/JUCE-*)
if(_juce_config_dirs AND NOT JUCE_DIR)
    list(GET _juce_config_dirs 0 _juce_config_dir)
    set(JUCE_DIR "${_juce_config_dir}" CACHE PATH "Debian's JUCE package config")
endif()
