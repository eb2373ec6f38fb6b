# What every cross build (Windows x64, 64-bit ARM Linux) takes from the build machine, whose
# target sysroots have no copy of it.

# The engine's descriptor type comes from Debian's LV2 header, which is the same on every target.
function(torvell_cross_lv2_header)
    set(_lv2_headers "${CMAKE_BINARY_DIR}/lv2-headers")
    configure_file(/usr/include/lv2/core/lv2.h "${_lv2_headers}/lv2/core/lv2.h" COPYONLY)
    include_directories(SYSTEM "${_lv2_headers}")
endfunction()

# GoogleTest, built for the target from Debian's sources (the googletest package).
function(torvell_cross_googletest)
    if(TARGET GTest::gtest)
        return()
    endif()
    set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL)
endfunction()
