#pragma once

#include "isa/InstructionSet.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace torvell
{

// A set as GoogleTest prints a parameter, in test names and messages: by its name.
inline void PrintTo (InstructionSet set, std::ostream* out) { *out << nameOf (set); }

} // namespace torvell

namespace torvell::test
{

// A fixture whose tests take an instruction set as their parameter: each runs on that set's loops,
// and is skipped, saying why, where this build or this processor lacks the set.
class OnEachPath : public ::testing::TestWithParam<InstructionSet>
{
protected:
    void SetUp() override
    {
        if (const char* why = whyUnavailable (GetParam()))
            GTEST_SKIP() << "the " << nameOf (GetParam()) << " path: " << why;
    }
};

// The set's name as the name of its test.
inline std::string pathNameOf (const ::testing::TestParamInfo<InstructionSet>& param) { return nameOf (param.param); }

} // namespace torvell::test
