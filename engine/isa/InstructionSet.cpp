#include "isa/InstructionSet.h"

namespace torvell
{

namespace
{

InstructionSet cap = InstructionSet::avx512;

// GCC's run-time test reads the processor's feature bits and, for the AVX and the AVX-512 sets, the
// operating system's register-saving mask (XCR0: the ymm halves, and the mask and zmm registers),
// in its Linux and its MinGW runtime alike: a set the system does not save counts as absent.
InstructionSet bestSetOfProcessor()
{
#if TORVELL_X86
    __builtin_cpu_init();
    if (! (__builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma")))
        return InstructionSet::baseline;
    if (__builtin_cpu_supports ("avx512f") && __builtin_cpu_supports ("avx512vl") && __builtin_cpu_supports ("avx512dq")
        && __builtin_cpu_supports ("avx512bw"))
        return InstructionSet::avx512;
    return InstructionSet::avx2Fma;
#else
    return InstructionSet::baseline;
#endif
}

InstructionSet bestSetRun()
{
    static const InstructionSet best = bestSetOfProcessor();
    return best;
}

} // namespace

bool processorRuns (InstructionSet set) { return builtFor (set) && set <= bestSetRun(); }

const char* whyUnavailable (InstructionSet set)
{
    if (! builtFor (set))
        return "this build has no loops for the set";
    if (! processorRuns (set))
        return "this processor, or its operating system, does not run the set";
    return nullptr;
}

InstructionSet chosenInstructionSet()
{
    const InstructionSet best = bestSetRun();
    return cap < best ? cap : best;
}

void capInstructionSet (InstructionSet highest) { cap = highest; }

const char* nameOf (InstructionSet set)
{
    switch (set)
    {
        case InstructionSet::baseline: return "baseline";
        case InstructionSet::avx2Fma: return "avx2Fma";
        case InstructionSet::avx512: return "avx512";
    }
    return "?";
}

std::optional<InstructionSet> instructionSetNamed (std::string_view name)
{
    for (InstructionSet set : everyInstructionSet)
        if (name == nameOf (set))
            return set;
    return std::nullopt;
}

const char* pathNamedBy (const char* argument)
{
    const std::string_view option = argument;
    if (option == "--baseline-path")
        return nameOf (InstructionSet::baseline);
    constexpr std::string_view prefix = "--path=";
    return option.substr (0, prefix.size()) == prefix ? argument + prefix.size() : nullptr;
}

const char* holdToPathNamed (const char* name)
{
    const std::optional<InstructionSet> set = instructionSetNamed (name);
    if (! set)
        return "no instruction set has that name";
    if (const char* why = whyUnavailable (*set))
        return why;
    capInstructionSet (*set);
    return nullptr;
}

} // namespace torvell
