# The instruction sets kernel sources (*Kernels.cpp, see Kernels.h) are compiled for, oldest first,
# each with its compiler options: the baseline is what the target processor family guarantees (SSE2
# on x86-64, NEON on 64-bit ARM); x86 adds AVX2 with FMA, and AVX-512. The choice among them is made
# at run time.
set(TORVELL_KERNEL_SETS baseline)
set(TORVELL_KERNEL_OPTIONS_baseline "")
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64|i[3-6]86)$")
    list(APPEND TORVELL_KERNEL_SETS avx2Fma avx512)
    set(TORVELL_KERNEL_OPTIONS_avx2Fma -mavx2 -mfma)
    # The widest vectors the compiler's own vectorising may use in the AVX-512 build (the lane types
    # keep the widths they name). 256 keeps the loops in ymm registers with AVX-512's 32 registers,
    # masks and instructions: 512-bit operations run at half rate on some processors and lower the
    # clock on older Intel ones, and the engine's runs (64 frames) leave long tails for them.
    set(TORVELL_AVX512_VECTOR_WIDTH 256 CACHE STRING "Widest vectors (256 or 512) the AVX-512 kernels vectorise to")
    set_property(CACHE TORVELL_AVX512_VECTOR_WIDTH PROPERTY STRINGS 256 512)
    set(TORVELL_KERNEL_OPTIONS_avx512 -mavx512f -mavx512vl -mavx512dq -mavx512bw -mavx2 -mfma
        -mprefer-vector-width=${TORVELL_AVX512_VECTOR_WIDTH})
    # Every table's AVX-512 build on the avx512 path, also those that run the AVX2 build there by
    # default (isa/Avx512Tables.h), to measure and test them on a processor that has AVX-512.
    option(TORVELL_AVX512_EVERY_TABLE "Run every kernel table's AVX-512 build on the avx512 path" OFF)
    if(TORVELL_AVX512_EVERY_TABLE)
        add_compile_definitions(TORVELL_AVX512_EVERY_TABLE=1)
    endif()
elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64)$")
    # Every 64-bit ARM processor fuses multiply-adds, and GCC would fuse them wherever it can, in
    # each loop differently: a frame processed alone and the same frame in a run would then differ
    # in their last bits, and the output would depend on the block size. Unfused, each operation
    # rounds as on the x86 baseline path.
    add_compile_options(-ffp-contract=off)
endif()

# Every set but the newest the build has, oldest first: the paths a test run holds its suites to
# besides the best one.
function(torvell_older_kernel_sets out)
    set(_older ${TORVELL_KERNEL_SETS})
    list(POP_BACK _older)
    set(${out} ${_older} PARENT_SCOPE)
endfunction()

# Every set but the baseline, separated by "|": the sets whose kernel objects the build's checks
# read (tests/kernels).
function(torvell_newer_kernel_sets out)
    set(_newer ${TORVELL_KERNEL_SETS})
    list(REMOVE_ITEM _newer baseline)
    list(JOIN _newer "|" _newer)
    set(${out} "${_newer}" PARENT_SCOPE)
endfunction()

# What marks a skipped run in a suite's output: GoogleTest reports every skip, a test's own and the
# whole run's (when the run's path is one this processor lacks), as "FILE:LINE: Skipped" and the
# reason; the run's does not reach the summary line that CTest looks for by default.
set(TORVELL_SKIPPED_PATTERN ": Skipped")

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
