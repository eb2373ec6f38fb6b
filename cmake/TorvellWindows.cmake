# Settings of the Windows x64 cross build (cmake/toolchains/mingw-w64-x86_64.cmake), kept here so
# the rest of the build reads the same on both platforms.

# The module and the programs carry the compiler's runtime inside them, so they import only DLLs
# that ship with Windows (no libstdc++, libgcc or winpthread DLL beside them). No link time in
# their headers, so that the same sources link to the same bytes.
add_link_options(-static -static-libgcc -static-libstdc++ -Wl,--no-insert-timestamp)

# The engine's descriptor type comes from Debian's LV2 header; the MinGW sysroot has no copy.
include(TorvellCrossBuild)
torvell_cross_lv2_header()

# Static libpng, libjpeg, libFLAC (scripts/windows-deps.sh) and zlib (Debian's MinGW package).
# The jpeglib shim in shell/windows must come before the library's own header.
function(torvell_windows_static_libraries codecs system)
    set(_deps "${TORVELL_MINGW_DEPS}/lib")
    set(_zlib "/usr/x86_64-w64-mingw32/lib/libz.a")
    foreach(_lib "${_deps}/libpng.a" "${_deps}/libjpeg.a" "${_deps}/libFLAC.a" ${_zlib})
        if(NOT EXISTS "${_lib}")
            message(FATAL_ERROR "${_lib} is missing: run scripts/windows-deps.sh and pass its prefix as TORVELL_MINGW_DEPS")
        endif()
    endforeach()
    # Both targets name the shim first: whichever comes first in a link list sets the search order.
    set(_headers "${PROJECT_SOURCE_DIR}/shell/windows" "${TORVELL_MINGW_DEPS}/include")
    target_include_directories(${system} SYSTEM INTERFACE ${_headers})
    target_link_libraries(${system} INTERFACE "${_deps}/libpng.a" "${_deps}/libjpeg.a" ${_zlib})
    # A static libFLAC: its headers must not declare the functions as DLL imports.
    target_compile_definitions(${codecs} INTERFACE FLAC__NO_DLL)
    target_include_directories(${codecs} SYSTEM INTERFACE ${_headers})
    target_link_libraries(${codecs} INTERFACE "${_deps}/libFLAC.a")
endfunction()

# The version record of a Windows binary, from the project's version; a module (DLL) unless
# APPLICATION is given.
function(torvell_windows_version_resource target)
    cmake_parse_arguments(_version "APPLICATION" "" "" ${ARGN})
    if(_version_APPLICATION)
        set(TORVELL_VERSION_FILE_TYPE VFT_APP)
    else()
        set(TORVELL_VERSION_FILE_TYPE VFT_DLL)
    endif()
    set(_rc "${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc")
    configure_file("${PROJECT_SOURCE_DIR}/shell/windows/VersionResource.rc.in" "${_rc}" @ONLY)
    target_sources(${target} PRIVATE "${_rc}")
endfunction()


# A build-tree path as the cross-built programs see it under wine, which maps the build
# machine's root directory to drive Z:.
function(torvell_wine_path out path)
    set(${out} "Z:${path}" PARENT_SCOPE)
endfunction()
