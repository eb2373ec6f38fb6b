#pragma once

#include "isa/Processor.h"

#include <optional>
#include <string_view>

namespace torvell
{

// The instruction sets the heavy per-sample loops are built for, from the oldest up: each one's
// processors also run the sets before it. Every stage picks its loops when it is prepared, so an
// instance runs one path from `instantiate` on.
enum class InstructionSet
{
    // What the target compiler may assume of every processor of the family: SSE2 on x86-64, NEON
    // on 64-bit ARM, plain code elsewhere.
    baseline,
    // AVX2 and FMA: Intel's Core processors since 2013 and AMD's since 2015, but not every x86-64
    // part sold since (Atom-based Pentium and Celeron chips lacked AVX until about 2021). Built on
    // x86 only.
    avx2Fma,
    // AVX-512 with its VL, DQ and BW parts, on top of AVX2 and FMA: Intel's server parts since 2017
    // and some of its desktop ones, AMD's since Zen 4 (2022), where the operating system saves the
    // wider registers. Built on x86 only.
    avx512,
};

// Every set, oldest first.
inline constexpr InstructionSet everyInstructionSet[] = { InstructionSet::baseline, InstructionSet::avx2Fma,
                                                          InstructionSet::avx512 };

// Whether this build has loops for the set (the baseline always).
constexpr bool builtFor (InstructionSet set) { return set == InstructionSet::baseline || TORVELL_X86; }

// Whether this processor, with its operating system, runs the set's instructions.
bool processorRuns (InstructionSet set);

// The best set this processor and this build offer, lowered to the cap below.
InstructionSet chosenInstructionSet();

// Why the set cannot run here (this build has no loops for it, or this processor with its system
// does not run them), or null where it can.
const char* whyUnavailable (InstructionSet set);

// Lowers the choice for stages prepared from now on; the test programs use it to run every suite
// on each path the build has. Call it before any instance is created.
void capInstructionSet (InstructionSet highest);

// The set's name as the test and benchmark programs take it ("baseline", "avx2Fma", "avx512"),
// and the set of a name (none for a name that is not one).
const char* nameOf (InstructionSet set);
std::optional<InstructionSet> instructionSetNamed (std::string_view name);

// The set name a program's argument gives ("--path=NAME", or "--baseline-path" for the baseline),
// or null for an argument of another kind.
const char* pathNamedBy (const char* argument);

// Caps the choice at the named set for a program asked to run that path alone, and returns null;
// or, leaving the cap as it was, why it cannot (no set has the name, or it is unavailable here).
const char* holdToPathNamed (const char* name);

} // namespace torvell
