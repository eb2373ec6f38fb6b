#pragma once

#include "isa/Processor.h"

namespace torvell
{

// The instruction sets the heavy per-sample loops are built for. Every stage picks its loops when
// it is prepared, so an instance runs one path from `instantiate` on.
enum class InstructionSet
{
    // What the target compiler may assume of every processor of the family: SSE2 on x86-64, NEON
    // on 64-bit ARM, plain code elsewhere.
    baseline,
    // AVX2 and FMA: Intel's Core processors since 2013 and AMD's since 2015, but not every x86-64
    // part sold since (Atom-based Pentium and Celeron chips lacked AVX until about 2021). Built on
    // x86 only.
    avx2Fma,
};

// Whether this build has loops for the set (the baseline always).
constexpr bool builtFor (InstructionSet set) { return set == InstructionSet::baseline || TORVELL_X86; }

// The best set this processor and this build offer, lowered to the cap below.
InstructionSet chosenInstructionSet();

// Lowers the choice for stages prepared from now on; the test programs use it to run every suite
// on the baseline path too. Call it before any instance is created.
void capInstructionSet (InstructionSet highest);

} // namespace torvell
