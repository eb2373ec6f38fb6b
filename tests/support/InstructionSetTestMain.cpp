// Test main for the engine suites: `--baseline-path` runs every test on the baseline loops, as
// on a processor without AVX2 and FMA; without it the suites run on the best path available.

#include "isa/InstructionSet.h"

#include <gtest/gtest.h>

#include <cstring>

int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    for (int i = 1; i < argc; ++i)
        if (std::strcmp (argv[i], "--baseline-path") == 0)
            torvell::capInstructionSet (torvell::InstructionSet::baseline);
    return RUN_ALL_TESTS();
}
