// The engine keeps subnormal numbers out of its work whatever floating-point modes its caller
// keeps, and gives the caller its modes back from every call.

#include "CallerModes.h"
#include "EngineFixture.h"
#include "RandomSignal.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace torvell::test
{
namespace
{

struct ChainCase
{
    const char* name;
    std::vector<std::pair<Port, float>> settings; // on top of the defaults
};

// The amplifier alone leaves its own output unmasked by the cabinet and equaliser after it.
const ChainCase chainCases[] = {
    { "defaults", {} },
    { "everything_on",
      { { portInputLevelDb, 20 }, { portAc30DriveDb, 10 }, { portEqLowGainDb, 6 }, { portEqHighGainDb, 6 },
        { portSpeakerVoiceL, 2 }, { portSpeakerVoiceR, 5 }, { portSpatialStereo, 1 } } },
    { "amplifier_alone", { { portBoosterOn, 0 }, { portSpeakerOn, 0 }, { portEqPosition, 0 }, { portAc30DriveDb, 20 } } },
};

// Names the case in the test list instead of its bytes.
void PrintTo (const ChainCase& chain, std::ostream* out) { *out << chain.name; }

class CallerFloatingPointModes : public ::testing::TestWithParam<ChainCase>
{
};

// A second of full-scale noise, then 30 s of silence, run with the modes off in this thread:
// the decaying tails of every filter and convolver would reach the subnormal range seconds in.
TEST_P (CallerFloatingPointModes, SilenceAfterALoudPassageStaysFreeOfSubnormalsAndLeavesTheCallersModes)
{
    const double rate = 48000.0;
    const size_t block = 512;
    EngineHarness engine (rate);
    ASSERT_NE (engine.raw(), nullptr);
    for (auto [port, value] : GetParam().settings)
        engine.control (port) = value;

    const CallerModesOff modes;
    const auto loud = randomSignal (static_cast<size_t> (rate), 7);
    std::vector<float> left (block), right (block);
    size_t subnormal = 0;
    long firstSubnormalBlock = -1;
    size_t modeChanges = 0;
    const size_t loudBlocks = loud.size() / block;
    const size_t blocks = loudBlocks + static_cast<size_t> (30.0 * rate) / block;
    for (size_t b = 0; b < blocks; ++b)
    {
        for (size_t i = 0; i < block; ++i)
            left[i] = right[i] = b < loudBlocks ? loud[b * block + i] : 0.0f;
        engine.run (left, right);
        modeChanges += modes.unchanged() ? 0 : 1;
        const size_t found = countSubnormal (left.data(), block) + countSubnormal (right.data(), block);
        if (found > 0 && firstSubnormalBlock < 0)
            firstSubnormalBlock = static_cast<long> (b);
        subnormal += found;
    }
    EXPECT_EQ (subnormal, 0u) << "the first in block " << firstSubnormalBlock << " of " << blocks;
    EXPECT_EQ (modeChanges, 0u) << "calls that returned with the caller's floating-point modes changed";
}

std::string chainName (const ::testing::TestParamInfo<ChainCase>& chain) { return chain.param.name; }

INSTANTIATE_TEST_SUITE_P (Chains, CallerFloatingPointModes, ::testing::ValuesIn (chainCases), chainName);

} // namespace
} // namespace torvell::test
