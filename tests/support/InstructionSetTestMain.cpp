// Test main for the engine suites: `--path=NAME` ("baseline", "avx2Fma", "avx512") runs every test
// on that instruction set's loops, as on a processor that has nothing newer, and skips them all,
// saying why, where this build or this processor lacks the set; `--baseline-path` is
// `--path=baseline`. Without either the suites run on the best path available.

#include "isa/InstructionSet.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>

namespace
{

// Skips every test of the run, with the reason.
class UnavailablePath : public testing::Environment
{
public:
    explicit UnavailablePath (std::string reason) : why (std::move (reason)) {}
    void SetUp() override { GTEST_SKIP() << why; }

private:
    std::string why;
};

} // namespace

int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    for (int i = 1; i < argc; ++i)
    {
        const char* name = torvell::pathNamedBy (argv[i]);
        if (name == nullptr)
            continue;
        const auto set = torvell::instructionSetNamed (name);
        if (! set)
        {
            std::fprintf (stderr, "%s: no instruction set is named \"%s\"\n", argv[0], name);
            return 2;
        }
        if (const char* why = torvell::whyUnavailable (*set))
            testing::AddGlobalTestEnvironment (new UnavailablePath (std::string ("the ") + name + " path: " + why));
        torvell::capInstructionSet (*set);
    }
    return RUN_ALL_TESTS();
}
