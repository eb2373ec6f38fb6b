#include "isa/InstructionSet.h"

namespace torvell
{

namespace
{

InstructionSet cap = InstructionSet::avx2Fma;

bool processorHasAvx2Fma()
{
#if TORVELL_X86
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma");
#else
    return false;
#endif
}

} // namespace

InstructionSet chosenInstructionSet()
{
    static const bool avx2Fma = processorHasAvx2Fma();
    return avx2Fma && cap == InstructionSet::avx2Fma ? InstructionSet::avx2Fma : InstructionSet::baseline;
}

void capInstructionSet (InstructionSet highest) { cap = highest; }

} // namespace torvell
