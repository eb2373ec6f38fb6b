/*
 * Checks the rule that a gain increase waits while a decrease starts at once. A waiting increase
 * is released at the start of the block that brings its pending count to 1200 frames, and then
 * ramps like any other change. The tests set ports on a harness, run blocks and look for the
 * release in the output or in the targets of the instance. Block sizes matter, since the wait is
 * counted in whole blocks.
 */
#include "EngineFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace torvell
{
namespace
{

// Turns decibels into a linear factor, so 6 dB gives about 1.995. Many checks compare for exact
// equality, so the float arithmetic here must not be rearranged.
float gainOf (float db) { return std::pow (10.0f, db * 0.05f); }

TEST (DeferredIncrease, OutputRiseWaitsEighteenBlocksThenTakes960Frames)
{
    test::EngineHarness h;
    h.makeTransparent();
    h.control (portOutputDb) = 6.0f;

    // 18 blocks of 64 are 1152 frames, still short of 1200; the 19th brings the count to 1216.
    for (int block = 1; block <= 18; ++block)
    {
        auto [l, r] = h.runConstant (64);
        for (float v : l)
            ASSERT_EQ (v, 1.0f) << "block " << block;
    }

    auto [l, r] = h.runConstant (64);
    EXPECT_GT (l[0], 1.0f) << "the rise starts at the first frame of block 19";
    std::vector<float> rise = l;
    // Together with block 19 this gives 1024 frames, enough for the ramp of 960 and some frames
    // after it.
    for (int block = 0; block < 15; ++block)
    {
        auto [nl, nr] = h.runConstant (64);
        rise.insert (rise.end(), nl.begin(), nl.end());
    }
    EXPECT_LT (rise[958], gainOf (6.0f));
    EXPECT_EQ (rise[959], gainOf (6.0f));
    EXPECT_EQ (rise[1000], gainOf (6.0f));
    // Straight in dB: halfway through, +3 dB.
    EXPECT_NEAR (20.0f * std::log10 (rise[479]), 3.0f, 0.01f);

    h.control (portOutputDb) = 0.0f;
    auto [down, unused] = h.runConstant (64);
    EXPECT_LT (down[0], gainOf (6.0f)) << "a fall starts in the same block";
}

TEST (DeferredIncrease, RiseWaitsForTheFallToFinish)
{
    test::EngineHarness h;
    h.runConstant (64);
    h.control (portOutputDb) = -6.0f;
    h.control (portAc30DriveDb) = 6.0f;

    const EngineInstance& e = h.instance();
    int riseBlock = -1;
    // The limit of 40 ends the loop if the release never comes; riseBlock then stays -1 and the
    // check below fails.
    for (int block = 1; block <= 40 && riseBlock < 0; ++block)
    {
        h.runConstant (64);
        if (block == 1)
        {
            EXPECT_EQ (e.strip[0].output.target, gainOf (-6.0f));
        }
        if (e.strip[0].drive.target > 1.0f)
            riseBlock = block;
        else
            EXPECT_EQ (e.strip[0].drive.countdown, 0u);
    }
    // The fall ends after 960 frames (block 15); the pending count reaches 1200 in block 19.
    EXPECT_EQ (riseBlock, 19);
    EXPECT_EQ (e.strip[1].drive.target, gainOf (6.0f));
}

TEST (DeferredIncrease, ALargeBlockReleasesAnIncreaseAtOnce)
{
    test::EngineHarness h;
    h.runConstant (64);
    h.control (portTbOutputDb) = 3.0f;
    // A single block of 1200 frames meets the wait by itself, so the increase starts at its first
    // frame.
    h.runConstant (1200);
    EXPECT_EQ (h.instance().booster[0].outputGain.target, gainOf (3.0f));
    EXPECT_EQ (h.instance().booster[1].outputGain.current, gainOf (3.0f)) << "started at frame 0, done by 960";
}

TEST (DeferredIncrease, PadsAndLevelsSumWithAFloor)
{
    struct Case
    {
        float level;
        float pad;
        float expectedDb;
    };
    // Each pad step takes off 20 dB: level 20 with pad 2 gives 20 - 40 = -20.
    const Case cases[] = { { 20.0f, 2.0f, -20.0f }, { -20.0f, 2.0f, -60.0f }, { -20.0f, 1.0f, -40.0f }, { 0.0f, 0.0f, 0.0f } };
    for (const auto& c : cases)
    {
        test::EngineHarness h;
        h.control (portInputLevelDb) = c.level;
        h.control (portInputAttenuation) = c.pad;
        h.control (portAc30DriveDb) = c.level;
        h.control (portDriveAttenuation) = c.pad;
        // Long enough for the wait and the ramp after it, so that increases have reached their
        // targets too.
        h.runConstant (4096);
        EXPECT_FLOAT_EQ (h.instance().booster[0].inputGain.target, gainOf (c.expectedDb));
        EXPECT_FLOAT_EQ (h.instance().strip[1].drive.target, gainOf (c.expectedDb));
    }
}

TEST (DeferredIncrease, EqGainRiseWaitsButFrequencyGlidesAtOnce)
{
    test::EngineHarness h;
    h.runConstant (64);
    h.control (portEqLowGainDb) = 0.5f;
    h.control (portEqLowMidFreq) = 2.0f;
    h.runConstant (64);
    const FourBandEq& eq = h.instance().strip[0].eq;
    // The gain rise is still held back here, while the frequency set in the same block is already
    // gliding.
    EXPECT_EQ (eq.targetGain (0), 0.0f);
    EXPECT_NE (eq.glideCountdown(), 0u) << "the frequency change starts in the same block";
    EXPECT_GT (eq.currentParams()[EqParams::lowMidFreq], 8.9657842f);

    // 40 blocks of 64 are 2560 frames, well past the wait.
    for (int block = 0; block < 40; ++block)
        h.runConstant (64);
    EXPECT_EQ (eq.targetGain (0), 0.5f);
}

TEST (DeferredIncrease, ZeroFrameBlockStillHandsOutTargets)
{
    test::EngineHarness h;
    h.runConstant (64);
    h.control (portOutputDb) = -6.0f;
    h.control (portAc30DriveDb) = 6.0f;
    std::vector<float> l (1, 0.5f), r (1, 0.5f);
    h.connectAudio (l, r);
    // With no frames the sample stays as it was, yet the fall gets its target and its full
    // countdown of 960. The waiting drive increase gains no pending time, because no frames have
    // passed.
    h.runFrames (0);
    EXPECT_EQ (l[0], 0.5f);
    EXPECT_EQ (h.instance().strip[0].output.target, gainOf (-6.0f));
    EXPECT_EQ (h.instance().strip[0].output.countdown, 960u);
    EXPECT_EQ (h.instance().pendingIncrease, 0u);
}

} // namespace
} // namespace torvell
