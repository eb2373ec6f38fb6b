/*
 * Checks how raw control values become engine settings. The first tests call the reading functions
 * directly with a value's address and a fallback; the last two run an engine with ports left
 * unconnected and look at the settings it took.
 */
#include "EngineFixture.h"
#include "PortReading.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace torvell
{
namespace
{

struct LevelCase
{
    float in;
    float expected;
};

TEST (PortReading, LevelsClampSnapToHalfDecibelAndClampAgain)
{
    // 3.3 dB is 6.6 half-decibel steps, which rounds to 7 and reads as 3.5; -0.25 is a tie and
    // goes away from zero to -0.5.
    const LevelCase cases[] = { { 3.3f, 3.5f }, { 3.2f, 3.0f }, { -0.25f, -0.5f }, { 25.0f, 20.0f },
                                { -25.0f, -20.0f }, { 19.9f, 20.0f }, { 0.0f, 0.0f } };
    for (const auto& c : cases)
        EXPECT_EQ (readLevelDb (&c.in, -20.0f, 20.0f, 0.0f), c.expected) << "input " << c.in;
}

TEST (PortReading, NonFiniteLevelsReadAsTheUnconnectedValue)
{
    const float inf = std::numeric_limits<float>::infinity();
    // Infinity must give the fallback; clamping alone would turn it into the level limit of 20.
    for (float bad : { std::nanf (""), inf, -inf })
    {
        EXPECT_EQ (readLevelDb (&bad, -20.0f, 20.0f, 0.0f), 0.0f);
        EXPECT_EQ (readPlain (&bad, 0.1f, 1.0f, 1.0f), 1.0f);
    }
}

TEST (PortReading, ChoicesRoundHalfAwayFromZeroAndClamp)
{
    const float inf = std::numeric_limits<float>::infinity();
    // 7 clamps to 3, but 1e10 reads as 0 like the non-finite inputs: it is too large for an int,
    // so it cannot be converted first and clamped after.
    const LevelCase cases[] = { { 2.5f, 3.0f }, { -1.0f, 0.0f }, { 7.0f, 3.0f }, { 1.49f, 1.0f },
                                { std::nanf (""), 0.0f }, { inf, 0.0f }, { -inf, 0.0f }, { 1.0e10f, 0.0f },
                                { -1.0e10f, 0.0f } };
    for (const auto& c : cases)
        EXPECT_EQ (readChoice (&c.in, 0, 3, 3), static_cast<int> (c.expected)) << "input " << c.in;
}

TEST (PortReading, SwitchesAreOnFromOneHalf)
{
    const float values[] = { 0.49f, 0.5f, std::nanf ("") };
    // In the three calls with a value, the fallback is the opposite of the expected answer, so
    // returning it would fail.
    EXPECT_FALSE (readSwitch (&values[0], true));
    EXPECT_TRUE (readSwitch (&values[1], false));
    EXPECT_FALSE (readSwitch (&values[2], true));
    EXPECT_TRUE (readSwitch (nullptr, true));
}

TEST (PortReading, UnconnectedRightVoiceFollowsTheLeftVoice)
{
    test::EngineHarness h;
    h.control (portSpeakerVoiceL) = 5.0f;
    engineDescriptor()->connect_port (h.raw(), portSpeakerVoiceR, nullptr);
    // One frame is enough for the run to take over both voices.
    h.runConstant (1);
    EXPECT_EQ (h.instance().strip[0].cabinet.requestedVoice, 5);
    EXPECT_EQ (h.instance().strip[1].cabinet.requestedVoice, 5);
}

TEST (PortReading, UnconnectedControlsGiveThePortDefaults)
{
    test::EngineHarness h (48000.0, false);
    h.runConstant (64);
    const EngineInstance& e = h.instance();
    EXPECT_EQ (e.eqPosition.current, 3);
    EXPECT_EQ (e.ampMode.current, 1);
    EXPECT_EQ (e.power.current, 1.0f);
    EXPECT_FALSE (e.spatial.on);
    for (const auto& s : e.strip)
    {
        EXPECT_EQ (s.cabinet.requestedVoice, 0);
        EXPECT_EQ (s.output.target, 1.0f);
        EXPECT_EQ (s.cabinetMix.target, 1.0f);
    }
    EXPECT_EQ (e.booster[0].mix.target, 1.0f);
}

} // namespace
} // namespace torvell
