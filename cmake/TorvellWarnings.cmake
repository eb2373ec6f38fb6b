# Warnings are errors in the project's own code; third-party headers come in as system headers.
function(torvell_warnings target)
    target_compile_options(${target} PRIVATE
        -Wall -Wextra -Wpedantic -Wshadow -Wfloat-conversion -Wnon-virtual-dtor -Werror)
endfunction()

# Code built on JUCE's classes: strict too, but without the pedantic and conversion checks that
# the framework's own idioms trip. Sources compiled inside a JUCE target take the list itself
# (COMPILE_OPTIONS "${TORVELL_JUCE_WARNINGS}"), so the framework's module sources keep their defaults.
set(TORVELL_JUCE_WARNINGS -Wall -Wextra -Werror -Wshadow)
function(torvell_warnings_juce target)
    target_compile_options(${target} PRIVATE ${TORVELL_JUCE_WARNINGS})
endfunction()

# One static library per engine folder: every .cpp in it, public headers found from engine/; the
# kernel sources (*Kernels.cpp) once per instruction set (engine/isa/InstructionSets.cmake).
function(torvell_engine_module name folder)
    file(GLOB _sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp")
    torvell_split_kernel_sources(_sources _kernels)
    add_library(${name} STATIC ${_sources})
    torvell_kernel_sources(${name} ${_kernels})
    target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/engine")
    torvell_warnings(${name})
    if(ARGN)
        target_link_libraries(${name} PUBLIC ${ARGN})
    endif()
endfunction()
