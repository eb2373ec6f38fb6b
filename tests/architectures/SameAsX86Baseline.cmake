# The cross-built engine's renderings against the x86-64 build's on its baseline path, byte for
# byte: the vector back ends differ, the arithmetic must not. Arguments: EMULATOR (its words
# separated by "|"), TARGET_PROGRAM, X86_PROGRAM, WORK (a folder for the two files).
string(REPLACE "|" ";" EMULATOR "${EMULATOR}")
if(NOT EXISTS "${X86_PROGRAM}")
    message(FATAL_ERROR "${X86_PROGRAM} is missing: build the x86-64 tree first (scripts/test.sh does)")
endif()
file(MAKE_DIRECTORY "${WORK}")
execute_process(COMMAND "${X86_PROGRAM}" --baseline-path "${WORK}/x86-baseline.raw" RESULT_VARIABLE _x86)
execute_process(COMMAND ${EMULATOR} "${TARGET_PROGRAM}" "${WORK}/target.raw" RESULT_VARIABLE _target)
if(NOT _x86 EQUAL 0 OR NOT _target EQUAL 0)
    message(FATAL_ERROR "rendering failed (x86-64: ${_x86}, target: ${_target})")
endif()
file(SIZE "${WORK}/x86-baseline.raw" _size)
execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${WORK}/x86-baseline.raw" "${WORK}/target.raw"
                RESULT_VARIABLE _differ)
if(NOT _differ EQUAL 0)
    message(FATAL_ERROR "the renderings differ from the x86-64 baseline path's (${_size} bytes each)")
endif()
message(STATUS "${_size} bytes of renderings equal the x86-64 baseline path's")
