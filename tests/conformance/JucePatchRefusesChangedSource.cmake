# Configures a throw-away project whose JUCE modules folder holds a channel-mapping header that
# already differs from Debian's (as after a JUCE update) and checks that the real-time patch stops
# the configuration with a message naming the file. Run with -P; needs JUCE_MODULES_DIR,
# TORVELL_CMAKE_DIR and WORK_DIR.
set(header juce_audio_processors/format_types/juce_VST3Common.h)
file(REMOVE_RECURSE "${WORK_DIR}")
file(READ "${JUCE_MODULES_DIR}/${header}" text)
string(REPLACE "const auto mapping = map[busIndex];" "const auto& mapping = map[busIndex];" text "${text}")
file(WRITE "${WORK_DIR}/modules/${header}" "${text}")
file(WRITE "${WORK_DIR}/project/CMakeLists.txt"
    "cmake_minimum_required(VERSION 3.22)\n"
    "project(juce_patch_check NONE)\n"
    "set(JUCE_MODULES_DIR \"${WORK_DIR}/modules\")\n"
    "list(APPEND CMAKE_MODULE_PATH \"${TORVELL_CMAKE_DIR}\")\n"
    "include(TorvellJucePatches)\n")
execute_process(COMMAND "${CMAKE_COMMAND}" -S "${WORK_DIR}/project" -B "${WORK_DIR}/build"
    RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE errors)
if(result EQUAL 0)
    message(FATAL_ERROR "configuration went on with a changed ${header}")
endif()
string(REPLACE "\n" " " errors "${errors}")
string(REGEX REPLACE " +" " " errors "${errors}")
if(NOT errors MATCHES "juce_VST3Common.h does not contain exactly one")
    message(FATAL_ERROR "configuration failed without naming the changed file: ${errors}")
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
