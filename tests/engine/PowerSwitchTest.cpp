/*
 * Checks the crossfade between processed and dry signal when the enable port changes. The fixture
 * settles an engine at a known output level, so the tests can predict the blend frame by frame
 * from a weight w. A completed fade to off stops the engine, and switching on then restarts it
 * from a cleared state; turning back in mid-fade keeps the state.
 */
#include "EngineFixture.h"
#include "RandomSignal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace torvell
{
namespace
{

// At 48 kHz the power fade is 480 frames; the output level -6 dB makes the processed path
// distinguishable from the dry one while the stages are transparent.
class PowerSwitch : public ::testing::Test
{
protected:
    test::EngineHarness h { 48000.0 };
    // Multiplying by 0.05 divides by 20, so -6 dB gives about 0.501.
    const float processedGain = std::pow (10.0f, -6.0f * 0.05f);

    void SetUp() override
    {
        h.control (portOutputDb) = -6.0f;
        // The level must have reached -6 dB by the end of this call, as the tests expect
        // processedGain from their first frame.
        h.makeTransparent();
    }

    static std::vector<float> noise (size_t n, unsigned seed) { return test::randomSignal (n, seed); }
};

TEST_F (PowerSwitch, OffFadesToAnExactCopyOfTheInputIn480Frames)
{
    h.control (portEnabled) = 0.0f;
    auto [l, r] = h.runConstant (480);
    for (size_t i = 0; i < 480; ++i)
    {
        // With input 1 and processed level g the blend is g * w + 1 - w: frame 0 has w = 479/480,
        // frame 239 gives about 0.751 and frame 479 exactly 1.
        const float w = 1.0f - static_cast<float> (i + 1) / 480.0f;
        EXPECT_NEAR (l[i], (processedGain - 1.0f) * w + 1.0f, 1.0e-4f) << i;
    }
    EXPECT_EQ (l[479], 1.0f);

    auto inL = noise (300, 1), inR = noise (300, 2);
    auto outL = inL, outR = inR;
    h.run (outL, outR);
    EXPECT_EQ (outL, inL);
    EXPECT_EQ (outR, inR);
    EXPECT_EQ (int (h.instance().active), 0);
}

TEST_F (PowerSwitch, NothingMovesWhileBypassed)
{
    h.control (portEnabled) = 0.0f;
    h.runConstant (1000);

    h.control (portOutputDb) = 6.0f;
    h.control (portEqPosition) = 1.0f;
    h.control (portReset) = 1.0f;
    std::vector<float> l (256, 0.3f), r (256, 0.3f);
    // The buffers are connected before the copy is taken, since connecting changes the instance.
    h.connectAudio (l, r);
    const auto before = std::make_unique<EngineInstance> (h.instance());
    h.runFrames (256);
    EXPECT_EQ (std::memcmp (before.get(), &h.instance(), sizeof (EngineInstance)), 0);
}

TEST_F (PowerSwitch, OnAfterBypassClearsTheChainAndFadesIn)
{
    // The ambience's wet level shows whether the chain was cleared: activate restarts it from silence.
    test::EngineHarness withAmbience;
    withAmbience.control (portSpatialStereo) = 1.0f;
    withAmbience.runConstant (2000);
    ASSERT_EQ (withAmbience.instance().spatial.wet, 1.0f);
    withAmbience.control (portEnabled) = 0.0f;
    withAmbience.runConstant (1000);
    withAmbience.control (portEnabled) = 1.0f;
    withAmbience.runConstant (10);
    // Ten frames of the 720-frame ramp give 0.0139; without the clear, wet would still be 1.
    EXPECT_NEAR (withAmbience.instance().spatial.wet, 10.0f / 720.0f, 1.0e-6f);
    EXPECT_EQ (int (withAmbience.instance().active), 1);

    h.control (portEnabled) = 0.0f;
    h.runConstant (1000);
    h.control (portEnabled) = 1.0f;
    auto [l, r] = h.runConstant (480);
    for (size_t i = 0; i < 480; ++i)
    {
        const float w = static_cast<float> (i + 1) / 480.0f;
        EXPECT_NEAR (l[i], (processedGain - 1.0f) * w + 1.0f, 1.0e-4f) << i;
    }
}

TEST_F (PowerSwitch, OffAndOnWithinTheFadeTurnsRoundWithoutReset)
{
    test::EngineHarness withAmbience;
    withAmbience.control (portSpatialStereo) = 1.0f;
    withAmbience.runConstant (2000);
    withAmbience.control (portEnabled) = 0.0f;
    withAmbience.runConstant (100);
    withAmbience.control (portEnabled) = 1.0f;
    withAmbience.runConstant (100);
    EXPECT_EQ (withAmbience.instance().spatial.wet, 1.0f) << "no activate while the fade ran";

    h.control (portEnabled) = 0.0f;
    h.runConstant (100);
    const float reached = h.instance().power.current;
    EXPECT_NEAR (reached, 1.0f - 100.0f / 480.0f, 1.0e-5f);

    h.control (portEnabled) = 1.0f;
    auto [l, r] = h.runConstant (480);
    // The new fade takes a full 480 frames for the distance left: from about 0.792 the step is
    // 0.208 / 480, or 0.00043, against 0.0021 on the way down.
    const float step = (1.0f - reached) / 480.0f;
    EXPECT_NEAR (l[0], (processedGain - 1.0f) * (reached + step) + 1.0f, 1.0e-4f);
    EXPECT_NEAR (l[479], processedGain, 1.0e-6f);
}

} // namespace
} // namespace torvell
