/*
 * Checks how the stage's wet level moves and what that does to the sound: a linear fade of 15 ms,
 * a tail that survives a short switch-off and is gone after a full one, and an off state that
 * changes nothing. The toggle fixture feeds two stages the same stream and uses the one that stays
 * on as the reference, scaled by the other's wet level. The tests read the stage's own fields
 * between process calls, so they depend on when it updates them.
 */
#include "SpatialTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace torvell::test
{
namespace
{

struct RampCase
{
    double rate;
    uint32_t steps;
};

class SpatialRampLength : public ::testing::TestWithParam<RampCase>
{
};

TEST_P (SpatialRampLength, FadeInIsAStraightLineOverFifteenMilliseconds)
{
    const RampCase& c = GetParam();
    auto s = std::make_unique<SpatialStereo>();
    s->prepare (c.rate);
    ASSERT_EQ (s->rampSteps, c.steps);

    // The engine calls setOn once per block; repeating the same state must not restart the fade.
    const std::vector<float> input = randomSignal (c.steps + 64, 3);
    for (uint32_t t = 0; t < c.steps; ++t)
    {
        if (t % 32 == 0)
            s->setOn (true);
        float l = input[t], r = 0.0f;
        s->process (l, r);
        // The last step is left to the exact checks after the loop; with steps at 1 nothing inside
        // this branch runs.
        if (t + 1 < c.steps)
        {
            // At 48000 the level is 1/720 after the first sample and 0.5 after 360.
            ASSERT_NEAR (s->wet, double (t + 1) / c.steps, 1.0e-4) << "sample " << t;
            ASSERT_LT (s->wet, 1.0f);
        }
    }
    EXPECT_EQ (s->wet, 1.0f) << "lands exactly on the last step";
    EXPECT_EQ (s->rampCountdown, 0u);
}

// 15 ms is 661.5 samples at 44100, expected as 662, and 0.495 at 33, raised to 1. Zero, negative
// and NaN rates must also end at one step.
INSTANTIATE_TEST_SUITE_P (Rates, SpatialRampLength,
                          ::testing::Values (RampCase { 48000.0, 720 }, RampCase { 44100.0, 662 },
                                             RampCase { 96000.0, 1440 }, RampCase { 33.0, 1 },
                                             RampCase { 0.0, 1 }, RampCase { -48000.0, 1 },
                                             RampCase { std::numeric_limits<double>::quiet_NaN(), 1 }));

// Two stages on the same stream; one is switched off and on again, the other stays on.
class SpatialToggle : public ::testing::Test
{
protected:
    void SetUp() override
    {
        toggled = settledSpatial();
        steady = settledSpatial();
        // Gives both stages the same past input, so they hold the same tail when a test begins.
        feed (randomSignal (3000, 8), true, false);
    }

    // Runs input through both stages; returns the toggled stage's additions next to the steady
    // stage's, scaled by the toggled wet of each sample.
    void feed (const std::vector<float>& input, bool toggledOn, bool record)
    {
        for (size_t t = 0; t < input.size(); ++t)
        {
            if (t % 32 == 0)
                toggled->setOn (toggledOn);
            float l = input[t], r = 0.0f;
            float sl = input[t], sr = 0.0f;
            toggled->process (l, r);
            steady->process (sl, sr);
            if (record)
            {
                added.push_back (double (l) - input[t]);
                // wet is read after process, so it has to be the level this very sample was mixed
                // with.
                expected.push_back ((double (sl) - input[t]) * toggled->wet);
            }
        }
    }

    std::unique_ptr<SpatialStereo> toggled, steady;
    // Recorded feeds append here, so one index runs on across several feeds.
    std::vector<double> added, expected;
};

TEST_F (SpatialToggle, OffAndOnWithinTheFadeKeepsTheTail)
{
    const std::vector<float> silence (4000, 0.0f);
    // 300 samples end inside the 720-step fade, which the next check confirms.
    feed (std::vector<float> (300, 0.0f), false, true);
    ASSERT_GT (toggled->wet, 0.0f);
    feed (silence, true, true);

    // Guards against a match between two silent signals.
    double tail = 0.0;
    for (size_t t = 0; t < added.size(); ++t)
    {
        ASSERT_NEAR (added[t], expected[t], 1.0e-6) << "sample " << t;
        tail += std::fabs (added[t]);
    }
    EXPECT_GT (tail, 1.0) << "the ambience of the earlier input is still heard";
}

TEST_F (SpatialToggle, OnAgainAfterTheFadeStartsFromSilence)
{
    // 800 samples outlast the 720-step fade.
    feed (std::vector<float> (800, 0.0f), false, false);
    ASSERT_EQ (toggled->wet, 0.0f);

    feed (std::vector<float> (4000, 0.0f), true, true);
    for (size_t t = 0; t < added.size(); ++t)
        ASSERT_EQ (added[t], 0.0) << "no old tail at sample " << t;
}

TEST (SpatialOff, OffAndSilentChangesNeitherTheSignalNorTheState)
{
    auto s = settledSpatial();
    std::vector<float> l = randomSignal (2000, 31), r = randomSignal (2000, 32);
    runBlocks (*s, l, r, true);
    runBlocks (*s, l, r, false);     // fade out, still fed
    ASSERT_EQ (s->wet, 0.0f);

    // The snapshot takes in the whole object, so a moved index or a rewritten buffer held inside
    // it would show.
    std::vector<unsigned char> before (sizeof (SpatialStereo));
    std::memcpy (before.data(), s.get(), sizeof (SpatialStereo));
    const std::vector<float> inL = randomSignal (5000, 33), inR = randomSignal (5000, 34);
    std::vector<float> outL = inL, outR = inR;
    runBlocks (*s, outL, outR, false);

    EXPECT_EQ (outL, inL);
    EXPECT_EQ (outR, inR);
    EXPECT_EQ (std::memcmp (before.data(), s.get(), sizeof (SpatialStereo)), 0) << "nothing moves while off";
}

TEST (SpatialOff, UnpreparedStagePassesTheSignal)
{
    auto s = std::make_unique<SpatialStereo>();
    s->setOn (true);
    std::vector<float> l = randomSignal (100, 41), r = randomSignal (100, 42);
    const std::vector<float> inL = l, inR = r;
    runBlocks (*s, l, r, true);
    EXPECT_EQ (l, inL);
    EXPECT_EQ (r, inR);
}

TEST (SpatialOff, ClearWetRampSilencesAndSwitchesOff)
{
    auto s = settledSpatial();
    s->clearWetRamp();
    EXPECT_EQ (s->wet, 0.0f);
    EXPECT_EQ (s->wetTarget, 0.0f);
    EXPECT_EQ (s->wetStep, 0.0f);
    EXPECT_EQ (s->rampCountdown, 0u);
    EXPECT_FALSE (s->on);
}

} // namespace
} // namespace torvell::test
