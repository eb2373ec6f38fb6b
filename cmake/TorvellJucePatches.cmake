# Real-time fixes to Debian's JUCE 7.0.5 VST3 client. The system's module sources stay untouched:
# each fix rewrites an exact passage of a copy of one module file in the build tree, and the
# copies sit in an include folder searched before the modules. Configuration stops if Debian's
# file no longer holds the passage, so a JUCE update cannot drop a fix unnoticed.
# The reasons and the upstream counterparts are in docs/real-time-safety.md.

set(TORVELL_JUCE_OVERLAY_DIR "${CMAKE_BINARY_DIR}/juce_overlay")

# Copies modules/<relative> to the overlay with `expected` replaced by `replacement`; the passage
# must occur exactly once.
function(torvell_patch_juce_file relative expected replacement)
    set(original "${JUCE_MODULES_DIR}/${relative}")
    if(NOT EXISTS "${original}")
        message(FATAL_ERROR "JUCE patch: ${original} is missing; the real-time fixes expect JUCE 7.0.5's module sources.")
    endif()
    file(READ "${original}" text)
    string(FIND "${text}" "${expected}" first)
    string(FIND "${text}" "${expected}" last REVERSE)
    if(first EQUAL -1 OR NOT first EQUAL last)
        message(FATAL_ERROR "JUCE patch: ${original} does not contain exactly one\n  ${expected}\n"
                            "The installed JUCE differs from the one the real-time fixes were written for; "
                            "check whether it still needs the fix (docs/real-time-safety.md) and update cmake/TorvellJucePatches.cmake.")
    endif()
    string(REPLACE "${expected}" "${replacement}" text "${text}")
    # Written only when it changes, so reconfiguring does not rebuild the wrapper.
    set(copy "${TORVELL_JUCE_OVERLAY_DIR}/${relative}")
    set(previous "")
    if(EXISTS "${copy}")
        file(READ "${copy}" previous)
    endif()
    if(NOT "${previous}" STREQUAL "${text}")
        file(WRITE "${copy}" "${text}")
    endif()
    set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${original}")
endfunction()

# The channel-mapping record (which owns a std::vector) was copied on every processing call,
# allocating and freeing on the audio thread; bind it by reference instead.
torvell_patch_juce_file(juce_audio_processors/format_types/juce_VST3Common.h
    "            const auto mapping = map[busIndex];"
    "            const auto& mapping = map[busIndex];")

# Applies the fixes to a target that compiles the VST3 client.
function(torvell_use_juce_realtime_fixes target)
    target_include_directories(${target} BEFORE PRIVATE "${TORVELL_JUCE_OVERLAY_DIR}")
    # A dlopen'ed ELF module's thread-locals are otherwise set up by glibc on their first touch in
    # each thread, with malloc; the initial-exec model has the loader reserve them at load time.
    # Elsewhere (MinGW goes through emulated TLS) the option does not apply.
    if(CMAKE_EXECUTABLE_FORMAT STREQUAL "ELF")
        target_compile_options(${target} PRIVATE -ftls-model=initial-exec)
    endif()
endfunction()
