# The Windows build's kernel objects for the newer instruction sets move vectors to and from memory
# with unaligned moves only. GCC targeting Windows x64 keeps the stack 16-byte aligned, so a 32- or
# 64-byte spill it addresses as aligned could fault; the toolchain has the assembler turn every
# aligned move into its unaligned form (cmake/toolchains/mingw-w64-x86_64.cmake). Arguments:
# OBJDUMP, SETS (the newer sets) and OBJECTS, each list separated by "|".
string(REPLACE "|" ";" _objects "${OBJECTS}")
string(REPLACE "|" ";" _sets "${SETS}")
set(_checked 0)
foreach(_object ${_objects})
    set(_newer FALSE)
    foreach(_set ${_sets})
        if(_object MATCHES "/${_set}/")
            set(_newer TRUE)
        endif()
    endforeach()
    if(NOT _newer)
        continue()
    endif()
    math(EXPR _checked "${_checked} + 1")
    execute_process(COMMAND "${OBJDUMP}" -d --no-show-raw-insn "${_object}"
                    OUTPUT_VARIABLE _code RESULT_VARIABLE _result)
    if(NOT _result EQUAL 0)
        message(FATAL_ERROR "${OBJDUMP} failed on ${_object}")
    endif()
    # An aligned vector move (SSE, VEX or EVEX form) with a memory operand.
    string(REGEX MATCH "[^\n]*\tv?mov(aps|apd|dqa|dqa32|dqa64|ntps|ntpd|ntdq) [^\n]*\\([^\n]*" _aligned "${_code}")
    if(_aligned)
        message(FATAL_ERROR "${_object} has an aligned vector move: ${_aligned}")
    endif()
endforeach()
if(_checked EQUAL 0)
    message(FATAL_ERROR "no kernel objects for a newer instruction set among ${OBJECTS}")
endif()
message(STATUS "${_checked} kernel objects move vectors unaligned")
