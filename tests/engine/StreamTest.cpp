/*
 * Drives the engine through its control ports and audio buffers, then compares the output or reads
 * the state inside the instance, to check that results depend on position in the stream and not on
 * how the host cuts it into blocks. Engine state carries over from one run to the next, so the
 * frames run before a port is changed are part of what a test expects. The remaining tests cover
 * channel routing, the reset trigger and non-finite port values.
 */
#include "EngineFixture.h"
#include "RandomSignal.h"

#include <gtest/gtest.h>

#include <cmath>

namespace torvell
{
namespace
{

std::vector<float> noise (size_t n, unsigned seed) { return test::randomSignal (n, seed, 0.5f); }

TEST (Stream, EqUpdatesFallOnEvery16thFrameOfTheStream)
{
    test::EngineHarness h;
    h.runConstant (10);
    h.control (portEqHighMidFreq) = 2.0f;
    const FourBandEq& eq = h.instance().strip[1].eq;
    const uint32_t steps = eq.glideSteps();
    for (uint32_t total = 20; total <= 400; total += 10)
    {
        h.runConstant (10);
        // The count includes the 10 frames run before the frequency changed, so updates follow the
        // stream's position and not the block or the change: at 20 frames one is done, at 30 still
        // one, at 40 two.
        EXPECT_EQ (steps - eq.glideCountdown(), total / 16 - 0u) << "after " << total << " frames";
    }
}

TEST (Stream, MonoInputFeedsBothChannels)
{
    test::EngineHarness h;
    h.control (portAmpMode) = 0.0f;
    h.runConstant (1000, 0.0f);
    auto inL = noise (2048, 7);
    // The right buffer goes in holding 99, so a right channel fed from it, or left unwritten,
    // could not match the left.
    std::vector<float> l = inL, r (inL.size(), 99.0f);
    h.run (l, r, true);
    // The right cabinet does its block work at other samples than the left one, which only
    // changes the rounding of its sums.
    for (size_t i = 0; i < l.size(); ++i)
        ASSERT_NEAR (l[i], r[i], 1.0e-6f) << i;

    h.control (portSpeakerOn) = 0.0f;
    h.runConstant (1000, 0.0f);
    // The previous run overwrote l with its output, so the input has to be restored.
    l = inL;
    h.run (l, r, true);
    EXPECT_EQ (l, r) << "without the cabinets the channels are identical";
}

TEST (Stream, UnconnectedRightOutputIsNotWritten)
{
    test::EngineHarness h;
    std::vector<float> in = noise (256, 3), l = in, r (256, -7.0f);
    h.connectAudio (l, r, true);
    // This has to follow connectAudio, which would otherwise set the port again; the -7 fill then
    // reveals a write.
    engineDescriptor()->connect_port (h.raw(), portOutR, nullptr);
    h.runFrames (256);
    EXPECT_EQ (r, std::vector<float> (256, -7.0f));
}

TEST (Stream, ResetTriggerFiresOnceOnARise)
{
    test::EngineHarness h;
    h.control (portSpatialStereo) = 1.0f;
    h.runConstant (2000);
    ASSERT_EQ (h.instance().spatial.wet, 1.0f);

    h.control (portReset) = 1.0f;
    h.runConstant (10);
    const float afterRise = h.instance().spatial.wet;
    EXPECT_NEAR (afterRise, 10.0f / 720.0f, 1.0e-6f) << "cleared, fading in again";
    // The port stays at 1 here; a second reset would put wet back to 10/720 instead of letting it
    // reach 20/720.
    h.runConstant (10);
    EXPECT_NEAR (h.instance().spatial.wet, 20.0f / 720.0f, 1.0e-6f) << "held high: no second reset";
}

TEST (Stream, NonFiniteLevelsReadAsTheirDefaults)
{
    test::EngineHarness h;
    h.makeTransparent();
    h.control (portOutputDb) = std::nanf ("");
    h.control (portAc30DriveDb) = INFINITY;
    h.control (portOutputStageAge) = -INFINITY;
    h.control (portEqLowGainDb) = std::nanf ("");
    auto [l, r] = h.runConstant (4096, 0.5f);
    // NaN equals nothing, so this also fails if a bad level reaches the signal.
    for (float v : l)
        ASSERT_EQ (v, 0.5f);
    EXPECT_EQ (h.instance().strip[0].age.target, 1.0f);
    EXPECT_EQ (h.instance().strip[0].drive.target, 1.0f);
    EXPECT_EQ (h.instance().strip[0].eq.targetGain (0), 0.0f);
}

// Settings that take effect in the first block whatever its size (decreases, switches, voices),
// so the output must not depend on how the stream is cut.
class BlockSizeIndependence : public ::testing::TestWithParam<size_t> {};

TEST_P (BlockSizeIndependence, OutputEqualsOneFrameAtATime)
{
    const size_t frames = 12000;
    const auto inL = noise (frames, 11), inR = noise (frames, 12);
    auto configure = [] (test::EngineHarness& h) {
        h.control (portOutputDb) = -4.5f;
        h.control (portEqPosition) = 2.0f;
        h.control (portAmpMode) = 0.0f;
        h.control (portSpatialStereo) = 1.0f;
        h.control (portSpeakerVoiceL) = 3.0f;
        h.control (portSpeakerVoiceR) = 6.0f;
        h.control (portBoosterMode) = 0.0f;
        h.control (portEqLowMidFreq) = 0.0f;
        h.control (portEqHighGainDb) = -3.0f;
        h.control (portAc30DriveDb) = -2.0f;
        h.control (portOutputStageAge) = 0.6f;
    };

    // One instance after the other, so that both take the same slot and run their convolution
    // schedules at the same phase (see SchedulePhase.h).
    std::vector<float> refL, refR, cutL, cutR;
    {
        test::EngineHarness reference;
        configure (reference);
        reference.runStream (inL, inR, 1, refL, refR);
    }
    test::EngineHarness cut;
    configure (cut);
    cut.runStream (inL, inR, GetParam(), cutL, cutR);
    for (size_t i = 0; i < frames; ++i)
    {
        // Equality is exact, with no allowance for rounding, and the assertion stops at the first
        // frame that differs.
        ASSERT_EQ (refL[i], cutL[i]) << "frame " << i;
        ASSERT_EQ (refR[i], cutR[i]) << "frame " << i;
    }
}

// 31, 32 and 33 sit on and either side of a 32-frame step; 12000 frames do not divide evenly by
// 31, 33 or 4096, leaving 3, 21 and 3808 over.
INSTANTIATE_TEST_SUITE_P (Sizes, BlockSizeIndependence, ::testing::Values (31, 32, 33, 96, 1000, 4096));

} // namespace
} // namespace torvell
