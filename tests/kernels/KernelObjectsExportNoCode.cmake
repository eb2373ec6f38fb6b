# A kernel source built for a newer instruction set (engine/isa/Kernels.h) may define no code that
# other object files can link to: an inline helper it left out of line would be a weak definition
# the linker could pick for every caller, running newer instructions on processors without them.
# Its entries are reached through its table only. Arguments: NM, and OBJECTS separated by "|".
string(REPLACE "|" ";" _objects "${OBJECTS}")
set(_checked 0)
foreach(_object ${_objects})
    if(NOT _object MATCHES "/avx2Fma/")
        continue()
    endif()
    math(EXPR _checked "${_checked} + 1")
    execute_process(COMMAND "${NM}" --defined-only --demangle "${_object}"
                    OUTPUT_VARIABLE _symbols RESULT_VARIABLE _result)
    if(NOT _result EQUAL 0)
        message(FATAL_ERROR "${NM} failed on ${_object}")
    endif()
    string(REPLACE "\n" ";" _lines "${_symbols}")
    foreach(_line ${_lines})
        # Global, weak and indirect code.
        if(_line MATCHES "^[0-9a-f]+ [TWi] ")
            message(FATAL_ERROR "${_object} exports ${_line}")
        endif()
    endforeach()
endforeach()
if(_checked EQUAL 0)
    message(FATAL_ERROR "no kernel objects for a newer instruction set among ${OBJECTS}")
endif()
message(STATUS "${_checked} kernel objects export no code")
