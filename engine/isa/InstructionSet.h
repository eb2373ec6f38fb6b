#pragma once

namespace torvell
{

// The instruction sets the heavy per-sample loops are built for. Every stage picks its loops when
// it is prepared, so an instance runs one path from `instantiate` on.
enum class InstructionSet
{
    baseline, // x86-64 with SSE2, or whatever the target compiler assumes elsewhere
    avx2Fma,  // AVX2 and FMA, as on every x86-64 processor since about 2013-2015
};

// The best set this processor and this build offer, lowered to the cap below.
InstructionSet chosenInstructionSet();

// Lowers the choice for stages prepared from now on; the test programs use it to run every suite
// on the baseline path too. Call it before any instance is created.
void capInstructionSet (InstructionSet highest);

} // namespace torvell

// Marks a function compiled for AVX2 and FMA next to its baseline twin, with everything it calls
// inlined into it so the helpers are built for the same instructions.
#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#define TORVELL_HAS_AVX2_PATH 1
#define TORVELL_AVX2_FMA __attribute__ ((target ("avx2,fma"), flatten))
#else
#define TORVELL_HAS_AVX2_PATH 0
#define TORVELL_AVX2_FMA
#endif
