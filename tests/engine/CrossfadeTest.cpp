/*
 * Follows the engine's fades, dips and ramps by the frame after a control port changes, checking
 * where they switch and end. The tests write ports through the harness, run a counted number of
 * frames, then compare the output samples or the instance's own countdowns and states. A new port
 * value has an effect only in the next run, so the order of these steps matters. The frame counts
 * are those of 48 kHz.
 */
#include "EngineFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace torvell
{
namespace
{

// The raised-cosine dip: out over `length` frames, switch at the silent frame, back in over `length`.
float dipGain (size_t frame, uint32_t length)
{
    const float pi = 3.14159265f;
    // k counts from 1, so for length 240 frame 0 already sits slightly below full gain, frame 239
    // is the silent one and frame 479 is the first back at exactly 1.
    const auto k = static_cast<float> (frame + 1);
    const auto len = static_cast<float> (length);
    if (frame + 1 < length)
        return 0.5f + 0.5f * std::cos (pi * k / len);
    if (frame + 1 == length)
        return 0.0f;
    if (frame + 1 < 2 * length)
        return 0.5f - 0.5f * std::cos (pi * (k - len) / len);
    return 1.0f;
}

TEST (Crossfade, EqPositionChangeDipsBothChannelsOver240FramesEachWay)
{
    for (float position : { 0.0f, 1.0f, 2.0f })
    {
        test::EngineHarness h;
        h.makeTransparent();
        h.control (portEqPosition) = position;
        // The input is a constant 1, so each output sample is the gain itself; 600 frames cover
        // the 480-frame dip and 120 frames of rest after it.
        auto [l, r] = h.runConstant (600);
        for (size_t i = 0; i < 600; ++i)
        {
            ASSERT_NEAR (l[i], dipGain (i, 240), 1.0e-6f) << "position " << position << " frame " << i;
            ASSERT_EQ (l[i], r[i]);
        }
        EXPECT_EQ (h.instance().eqPosition.current, static_cast<int> (position));
    }
}

TEST (Crossfade, AmpModeChangeDipsOnlyTheRightChannelWhileTheAmpIsOn)
{
    // Same input into two instances; only one changes mode. The amplifier is the only stage left in.
    test::EngineHarness changed, steady;
    for (auto* h : { &changed, &steady })
    {
        h->makeTransparent();
        h->control (portAc30On) = 1.0f;
        h->runConstant (64, 0.0f);
    }
    changed.control (portAmpMode) = 0.0f;

    std::vector<float> in (800);
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = 0.1f * std::sin (0.05f * static_cast<float> (i));
    auto cl = in, cr = in, sl = in, sr = in;
    changed.run (cl, cr);
    steady.run (sl, sr);
    EXPECT_EQ (cl, sl) << "the left channel is untouched";
    EXPECT_EQ (cr[383], 0.0f) << "the right channel is silent at the switch";
    // Compared only up to the switch: from there on the changed instance works in the other mode,
    // so the steady one no longer predicts its samples.
    for (size_t i = 0; i < 383; ++i)
        ASSERT_NEAR (cr[i], sr[i] * dipGain (i, 384), 1.0e-6f) << i;
    EXPECT_EQ (int (changed.instance().ampMode.current), 0);

    changed.control (portAc30On) = 0.0f;
    changed.control (portAmpMode) = 1.0f;
    auto off = in, offR = in;
    changed.run (off, offR);
    EXPECT_EQ (offR, in) << "with the amplifier off the mode change is silent";
}

TEST (Crossfade, RequestBackDuringTheFadeOutStillCompletesTheDip)
{
    test::EngineHarness h;
    h.makeTransparent();
    h.control (portEqPosition) = 1.0f;
    h.runConstant (100);
    // The new request arrives 100 frames into the dip, on the way down. It neither reverses nor
    // restarts the fade: the silent frame is 100 + 139 = 239 counted from the start, and full gain
    // returns at 100 + 379 = 479.
    h.control (portEqPosition) = 3.0f;
    auto [l, r] = h.runConstant (400);
    EXPECT_EQ (l[139], 0.0f) << "switches at frame 240 of the dip";
    EXPECT_NEAR (l[379], 1.0f, 1.0e-6f);
    EXPECT_EQ (h.instance().eqPosition.current, 3);
    EXPECT_EQ (h.instance().eqPosition.state, FadeState::idle);
}

TEST (Crossfade, SpeakerOffFadesOver720FramesThenStopsTheCabinets)
{
    test::EngineHarness h;
    h.runConstant (64);
    h.control (portSpeakerOn) = 0.0f;
    h.runConstant (719);
    EXPECT_EQ (h.instance().strip[0].cabinetMix.countdown, 1u);
    h.runConstant (1);
    EXPECT_EQ (h.instance().strip[0].cabinetMix.current, 0.0f);
    EXPECT_EQ (h.instance().strip[1].cabinetMix.countdown, 0u);
}

// Samples a cabinet has taken since its last reset, its pre-roll left out.
uint64_t cabinetSamples (const CabinetConvolver& c)
{
    // Blocks are 32 samples long: two blocks done, 5 samples into the third and no stagger offset
    // give 69.
    return 32 * c.blocksSinceReset + c.blockIndex - c.staggerOffset;
}

TEST (Crossfade, SpeakerOffRunsTheCabinetsForExactlyTheFadesFramesAtAnyBlockSize)
{
    // 720 is a multiple of 16 but not of 7, 100 or 1000, so with those sizes the fade ends inside
    // a block and the cabinet must stop there, not at the block's end.
    for (uint32_t blockSize : { 1u, 7u, 16u, 100u, 1000u })
    {
        test::EngineHarness h;
        h.runConstant (64);
        h.control (portSpeakerOn) = 0.0f;
        const uint64_t before[2] = { cabinetSamples (h.instance().strip[0].cabinet),
                                     cabinetSamples (h.instance().strip[1].cabinet) };
        for (uint32_t done = 0; done < 2000; done += blockSize)
            h.runConstant (blockSize, 0.5f);
        for (int ch = 0; ch < 2; ++ch)
            EXPECT_EQ (cabinetSamples (h.instance().strip[ch].cabinet) - before[ch], 720u)
                << "blocks of " << blockSize << ", channel " << ch;
    }
}

TEST (Crossfade, BoosterOffFadesOver480Frames)
{
    test::EngineHarness h;
    h.runConstant (64);
    h.control (portBoosterOn) = 0.0f;
    h.runConstant (479);
    EXPECT_GT (h.instance().booster[0].mix.current, 0.0f);
    h.runConstant (1);
    EXPECT_EQ (h.instance().booster[0].mix.current, 0.0f);
    EXPECT_EQ (h.instance().booster[1].mix.current, 0.0f);
}

TEST (FirstBlocks, DefaultsProcessAtOnceWithoutDipFadeOrGlide)
{
    test::EngineHarness h;
    // 512 frames are fewer than the 960 of a drive or output ramp, so one started here would still
    // show 448 steps left.
    h.runConstant (512, 0.5f);
    const EngineInstance& e = h.instance();
    for (const auto& b : e.booster)
        EXPECT_EQ (b.mix.countdown + b.inputGain.countdown + b.outputGain.countdown, 0u);
    for (const auto& s : e.strip)
        EXPECT_EQ (s.drive.countdown + s.age.countdown + s.cabinetMix.countdown, 0u);
    EXPECT_EQ (e.eqPosition.state, FadeState::idle);
    EXPECT_EQ (e.ampMode.state, FadeState::idle);
    EXPECT_EQ (e.power.countdown, 0u);
    EXPECT_EQ (e.strip[0].eq.glideCountdown(), 0u);
    EXPECT_EQ (e.strip[0].output.countdown, 0u);
    EXPECT_EQ (e.pendingIncrease, 0u);
}

TEST (FirstBlocks, NewInstanceReachesItsPortsThroughTheRamps)
{
    test::EngineHarness h;
    h.control (portEqPosition) = 2.0f;
    h.control (portOutputDb) = -6.0f;
    h.control (portAc30DriveDb) = 6.0f;

    // Followed block by block (16 frames each) through the instance's own state.
    const EngineInstance& e = h.instance();
    int driveStartFrame = -1;
    for (int frame = 0; frame < 2400; frame += 16)
    {
        h.runConstant (16);
        // A rise in drive is held back before its target moves, while the cut in output starts
        // ramping at once; this records the first block that leaves the drive target above 1 (0
        // dB).
        if (driveStartFrame < 0 && e.strip[0].drive.target > 1.0f)
            driveStartFrame = frame;
        const int done = frame + 16;
        if (done == 240)
        {
            EXPECT_EQ (e.eqPosition.current, 2) << "switched at the silent point";
            EXPECT_EQ (e.eqPosition.state, FadeState::fadingIn);
        }
        if (done == 480)
        {
            EXPECT_EQ (e.eqPosition.state, FadeState::idle) << "back after 480 frames";
        }
        if (done == 944)
        {
            EXPECT_GT (e.strip[0].output.current, std::pow (10.0f, -6.0f * 0.05f));
        }
        if (done == 960)
        {
            EXPECT_EQ (e.strip[0].output.current, std::pow (10.0f, -6.0f * 0.05f));
        }
    }
    // Released at the start of the block in which 1200 frames have been pending.
    EXPECT_EQ (driveStartFrame, 1184);
}

} // namespace
} // namespace torvell
