#pragma once

#include "isa/Avx512Tables.h"
#include "isa/InstructionSet.h"

// One way to build the heavy loops once per instruction set and choose them at preparation.
//
// A kernel table is a struct of function pointers. Its source file, named *Kernels.cpp, is
// compiled once for each set the build has (InstructionSets.cmake), with that set's compiler
// options and TORVELL_KERNEL_SET naming it, and each build defines its own copy of the table with
// TORVELL_KERNEL_TABLE. A stage asks kernelsFor for the copy of the set it runs on.
//
// In a kernel source everything but the table has internal linkage, and each entry is marked
// TORVELL_KERNEL_ENTRY, which inlines into it everything it calls: an inline helper left out of
// line would be compiled for one set and could be linked into the other build's callers.
namespace torvell
{

template <class Table, InstructionSet set>
struct KernelTable
{
    static const Table table;
};

// The copy built for the set, or the baseline's where the build has none for it. On the avx512 path
// a table runs its AVX2 copy unless its AVX-512 copy serves there (Avx512Tables.h).
template <class Table>
const Table& kernelsFor (InstructionSet set)
{
    if constexpr (builtFor (InstructionSet::avx512))
        if (set == InstructionSet::avx512)
        {
            if constexpr (avx512BuildServes<Table>)
                return KernelTable<Table, InstructionSet::avx512>::table;
            set = InstructionSet::avx2Fma;
        }
    if constexpr (builtFor (InstructionSet::avx2Fma))
        if (set == InstructionSet::avx2Fma)
            return KernelTable<Table, InstructionSet::avx2Fma>::table;
    return KernelTable<Table, InstructionSet::baseline>::table;
}

#ifdef TORVELL_KERNEL_SET
// The set the kernel source at hand is being compiled for.
inline constexpr InstructionSet kernelSet = InstructionSet::TORVELL_KERNEL_SET;
// Whether it has AVX2 and FMA (the later sets include them): eight float lanes in one register.
inline constexpr bool kernelSetHasAvx2 = kernelSet >= InstructionSet::avx2Fma;
#endif

} // namespace torvell

// After a table's struct, in its header: the copies its kernel source defines.
#define TORVELL_KERNEL_TABLES(Table)                                                                                   \
    template <>                                                                                                        \
    const Table KernelTable<Table, InstructionSet::baseline>::table;                                                   \
    template <>                                                                                                        \
    const Table KernelTable<Table, InstructionSet::avx2Fma>::table;                                                    \
    template <>                                                                                                        \
    const Table KernelTable<Table, InstructionSet::avx512>::table;

// In a kernel source, inside namespace torvell: this build's copy, followed by its initialiser.
#define TORVELL_KERNEL_TABLE(Table)                                                                                    \
    template <>                                                                                                        \
    const Table KernelTable<Table, InstructionSet::TORVELL_KERNEL_SET>::table

// Marks a kernel table's entry: everything it calls is inlined into it.
#define TORVELL_KERNEL_ENTRY __attribute__ ((flatten))
