# The instruction sets kernel sources (*Kernels.cpp, see Kernels.h) are compiled for, each with its
# compiler options: the baseline is what the target processor family guarantees (SSE2 on x86-64,
# NEON on 64-bit ARM); x86 adds AVX2 with FMA. The choice among them is made at run time.
set(TORVELL_KERNEL_SETS baseline)
set(TORVELL_KERNEL_OPTIONS_baseline "")
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64|i[3-6]86)$")
    list(APPEND TORVELL_KERNEL_SETS avx2Fma)
    set(TORVELL_KERNEL_OPTIONS_avx2Fma -mavx2 -mfma)
elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64)$")
    # Every 64-bit ARM processor fuses multiply-adds, and GCC would fuse them wherever it can, in
    # each loop differently: a frame processed alone and the same frame in a run would then differ
    # in their last bits, and the output would depend on the block size. Unfused, each operation
    # rounds as on the x86 baseline path.
    add_compile_options(-ffp-contract=off)
endif()

# Moves the kernel sources out of a list of sources into a variable of their own.
function(torvell_split_kernel_sources sources_var kernels_var)
    set(_kernels ${${sources_var}})
    list(FILTER _kernels INCLUDE REGEX "Kernels\\.cpp$")
    set(_rest ${${sources_var}})
    list(FILTER _rest EXCLUDE REGEX "Kernels\\.cpp$")
    set(${sources_var} ${_rest} PARENT_SCOPE)
    set(${kernels_var} ${_kernels} PARENT_SCOPE)
endfunction()

# Adds each kernel source to the target once per instruction set, through a one-line file that
# includes it, compiled with the set's options and TORVELL_KERNEL_SET naming it.
function(torvell_kernel_sources target)
    foreach(_source ${ARGN})
        get_filename_component(_path "${_source}" ABSOLUTE)
        get_filename_component(_name "${_source}" NAME)
        foreach(_set ${TORVELL_KERNEL_SETS})
            set(_copy "${CMAKE_CURRENT_BINARY_DIR}/${target}_kernels/${_set}/${_name}")
            file(CONFIGURE OUTPUT "${_copy}" CONTENT "#include \"${_path}\"\n" @ONLY)
            target_sources(${target} PRIVATE "${_copy}")
            set_source_files_properties("${_copy}" PROPERTIES
                COMPILE_DEFINITIONS "TORVELL_KERNEL_SET=${_set}"
                COMPILE_OPTIONS "${TORVELL_KERNEL_OPTIONS_${_set}}")
        endforeach()
    endforeach()
endfunction()
