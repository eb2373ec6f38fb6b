# Configures a throw-away project whose JUCE modules folder holds one patched file that already
# differs from Debian's (as after a JUCE update), the others as Debian ships them, and checks that
# the patches stop the configuration with a message naming that file. One case per patched file:
# a header reached through the include folder and sources compiled from the modules' mirrors.
# Run with -P; needs JUCE_MODULES_DIR, TORVELL_CMAKE_DIR and WORK_DIR.
set(patched_files
    juce_audio_processors/format_types/juce_VST3Common.h
    juce_gui_basics/native/juce_linux_Windowing.cpp
    juce_gui_basics/native/juce_win32_Windowing.cpp
    juce_audio_plugin_client/VST3/juce_VST3_Wrapper.cpp)
# For each file, in the same order: a passage a patch rewrites, and what a newer JUCE might hold.
set(passages "const auto mapping = map[busIndex]" "bool darkModeEnabled = false;" "Thread::sleep (1);"
    "static thread_local bool inParameterChangedCallback = false")
set(changed "const auto& mapping = map[busIndex]" "bool darkModeEnabled = true;" "Thread::sleep (2);"
    "static thread_local bool inParameterChangedCallback {}")

list(LENGTH patched_files count)
math(EXPR last "${count} - 1")
foreach(index RANGE ${last})
    list(GET patched_files ${index} file)
    list(GET passages ${index} passage)
    list(GET changed ${index} replacement)
    file(REMOVE_RECURSE "${WORK_DIR}")
    foreach(other IN LISTS patched_files)
        file(READ "${JUCE_MODULES_DIR}/${other}" text)
        if(other STREQUAL file)
            string(REPLACE "${passage}" "${replacement}" text "${text}")
        endif()
        file(WRITE "${WORK_DIR}/modules/${other}" "${text}")
    endforeach()
    file(WRITE "${WORK_DIR}/project/CMakeLists.txt"
        "cmake_minimum_required(VERSION 3.22)\n"
        "project(juce_patch_check NONE)\n"
        "set(JUCE_MODULES_DIR \"${WORK_DIR}/modules\")\n"
        "list(APPEND CMAKE_MODULE_PATH \"${TORVELL_CMAKE_DIR}\")\n"
        "include(TorvellJucePatches)\n")
    execute_process(COMMAND "${CMAKE_COMMAND}" -S "${WORK_DIR}/project" -B "${WORK_DIR}/build"
        RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE errors)
    if(result EQUAL 0)
        message(FATAL_ERROR "configuration went on with a changed ${file}")
    endif()
    get_filename_component(name "${file}" NAME)
    string(REPLACE "\n" " " errors "${errors}")
    string(REGEX REPLACE " +" " " errors "${errors}")
    if(NOT errors MATCHES "${name} does not contain exactly one")
        message(FATAL_ERROR "configuration failed without naming the changed ${file}: ${errors}")
    endif()
endforeach()
file(REMOVE_RECURSE "${WORK_DIR}")
