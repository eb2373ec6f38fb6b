#include "isa/InstructionSet.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>

#if TORVELL_X86
#include <cpuid.h>
#endif

namespace torvell::test
{
namespace
{

// What this processor and its operating system run, read here straight from the processor: the
// feature bits, and the system's register-saving mask (XCR0), which must include the ymm halves
// for AVX (bits 1, 2) and also the mask and zmm registers for AVX-512 (bits 5 to 7). A set the
// processor has but the system does not save would corrupt its registers at the first task switch.
struct Offered
{
    bool avx2Fma = false;
    bool avx512 = false;
};

Offered readFromProcessor()
{
    Offered offered;
#if TORVELL_X86
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (__get_cpuid (1, &a, &b, &c, &d) == 0 || (c & bit_OSXSAVE) == 0)
        return offered;
    const bool fma = (c & bit_FMA) != 0;
    unsigned saved = 0, savedHigh = 0;
    __asm__ ("xgetbv" : "=a"(saved), "=d"(savedHigh) : "c"(0));
    if (__get_cpuid_count (7, 0, &a, &b, &c, &d) == 0)
        return offered;
    offered.avx2Fma = fma && (b & bit_AVX2) != 0 && (saved & 0x06u) == 0x06u;
    const unsigned avx512Parts = bit_AVX512F | bit_AVX512VL | bit_AVX512DQ | bit_AVX512BW;
    offered.avx512 = offered.avx2Fma && (b & avx512Parts) == avx512Parts && (saved & 0xe6u) == 0xe6u;
#endif
    return offered;
}

TEST (InstructionSetChoice, RunsTheAvxSetsOnlyWhereProcessorAndSystemBothDo)
{
    const Offered offered = readFromProcessor();
    EXPECT_TRUE (processorRuns (InstructionSet::baseline));
    EXPECT_EQ (processorRuns (InstructionSet::avx2Fma), offered.avx2Fma);
    EXPECT_EQ (processorRuns (InstructionSet::avx512), offered.avx512);
    const InstructionSet best = offered.avx512    ? InstructionSet::avx512
                                : offered.avx2Fma ? InstructionSet::avx2Fma
                                                  : InstructionSet::baseline;
    std::printf ("this processor's best path: %s\n", nameOf (best));
    EXPECT_EQ (whyUnavailable (best), nullptr);
    for (InstructionSet set : everyInstructionSet)
        EXPECT_EQ (whyUnavailable (set) == nullptr, set <= best) << nameOf (set);
}

// Stages prepared under a cap run the highest set at or below it that this processor runs.
TEST (InstructionSetChoice, CapHoldsTheChoiceToSetsThisProcessorRuns)
{
    const InstructionSet before = chosenInstructionSet();
    for (InstructionSet cap : everyInstructionSet)
    {
        capInstructionSet (cap);
        const InstructionSet chosen = chosenInstructionSet();
        EXPECT_LE (chosen, cap) << nameOf (cap);
        EXPECT_TRUE (processorRuns (chosen)) << nameOf (cap);
        if (processorRuns (cap))
        {
            EXPECT_EQ (chosen, cap) << nameOf (cap);
        }
    }
    capInstructionSet (before);
    EXPECT_EQ (chosenInstructionSet(), before);
}

// The test and benchmark programs take a path by name; a name that is not a set's must not pass
// for one, or a misspelt path would run the best one unnoticed.
TEST (InstructionSetChoice, NamesEachSetAndNothingElse)
{
    for (InstructionSet set : everyInstructionSet)
        EXPECT_EQ (instructionSetNamed (nameOf (set)), std::optional<InstructionSet> (set)) << nameOf (set);
    for (const char* name : { "", "avx2", "AVX512", "baseline ", "avx512f" })
        EXPECT_EQ (instructionSetNamed (name), std::nullopt) << '"' << name << '"';

    const struct
    {
        const char* argument;
        const char* name; // null: not a path argument
    } arguments[] = {
        { "--path=avx512", "avx512" }, { "--path=avx2Fma", "avx2Fma" }, { "--baseline-path", "baseline" },
        { "--path=", "" },             { "--path", nullptr },           { "--baseline-path=avx2Fma", nullptr },
        { "--gtest_filter=x", nullptr }, { "avx512", nullptr },
    };
    for (const auto& a : arguments)
    {
        const char* name = pathNamedBy (a.argument);
        if (a.name == nullptr)
        {
            EXPECT_EQ (name, nullptr) << a.argument;
        }
        else
        {
            EXPECT_STREQ (name, a.name) << a.argument;
        }
    }
}

// A program asked for a path it cannot run keeps the cap it had, so it runs nothing it was not
// asked for unnoticed.
TEST (InstructionSetChoice, PathThatCannotRunLeavesTheCap)
{
    const InstructionSet before = chosenInstructionSet();
    capInstructionSet (InstructionSet::baseline);
    EXPECT_NE (holdToPathNamed ("avx3"), nullptr);
    EXPECT_EQ (chosenInstructionSet(), InstructionSet::baseline);
    for (InstructionSet set : everyInstructionSet)
    {
        capInstructionSet (InstructionSet::baseline);
        const char* why = holdToPathNamed (nameOf (set));
        EXPECT_EQ (why == nullptr, whyUnavailable (set) == nullptr) << nameOf (set);
        EXPECT_EQ (chosenInstructionSet(), why == nullptr ? set : InstructionSet::baseline) << nameOf (set);
    }
    capInstructionSet (before);
}

} // namespace
} // namespace torvell::test
