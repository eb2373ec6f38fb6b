/*
 * Drives pairs of amplifier channels through the engine's stage and checks levels, harmonics,
 * channel matching, the mode fade, the switched-off path and the age limits. Filter states and
 * ramps carry over from one frame to the next, so each signal that needs a clean start gets a new
 * AmpStagePair. Level and harmonic checks discard the start of the output to let the slow filters
 * settle, while the equality checks compare from the first sample.
 */
#include "AmpStageFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace torvell::test
{
namespace
{

constexpr double rate = 48000.0;

// The figures a 1 kHz sine at 48 kHz must show with the drive at 0 dB, after the stage's scale.
struct LevelCase
{
    const char* name;
    double amplitude;
    bool measureGain;    // else the peak
    // In dB when measureGain is set, otherwise a linear peak; the tolerance uses the same unit.
    double expected;
    double tolerance;
};

class AmpLevels : public ::testing::TestWithParam<LevelCase>
{
};

TEST_P (AmpLevels, MatchTheVoicing)
{
    const LevelCase& c = GetParam();
    AmpStagePair amp;
    std::vector<float> outL, outR;
    amp.runSignal (sine (c.amplitude, 1000.0, rate, 72000), outL, outR);
    // The 24000 samples left hold exactly 500 cycles of 1 kHz, as component needs a whole number.
    const size_t settled = 48000;
    const double measured = c.measureGain
                                ? 20.0 * std::log10 (std::abs (component (outL, 1000.0, rate, settled)) / c.amplitude)
                                : double (peak (outL, settled));
    EXPECT_NEAR (measured, c.expected, c.tolerance);
}

// 45 dB is a factor of about 178, so the 0.001 sine comes out near 0.178, whereas ten times that
// input peaks at only 0.20: the second case is already compressed.
INSTANTIATE_TEST_SUITE_P (Sines, AmpLevels,
                          ::testing::Values (LevelCase { "smallSignalGainDb", 0.001, true, 45.0, 1.5 },
                                             LevelCase { "peakAtOneHundredth", 0.01, false, 0.20, 0.01 },
                                             LevelCase { "peakAtFullScale", 1.0, false, 0.23, 0.01 }),
                          [] (const auto& caseInfo) { return std::string (caseInfo.param.name); });

// Both channels get the same sine. Turning f(x) into -f(-x) leaves odd harmonics alone and negates
// even ones, so the first and third must match while the two second harmonics sum to nearly
// nothing.
TEST (AmpStage, StereoDriveFlipsOnlyTheEvenHarmonicsOfTheRightChannel)
{
    AmpStagePair amp;
    std::vector<float> outL, outR;
    amp.runSignal (sine (0.1, 1000.0, rate, 3 * 48000), outL, outR, true);
    const size_t settled = 2 * 48000;
    const auto h1L = component (outL, 1000.0, rate, settled), h1R = component (outR, 1000.0, rate, settled);
    const auto h2L = component (outL, 2000.0, rate, settled), h2R = component (outR, 2000.0, rate, settled);
    const auto h3L = component (outL, 3000.0, rate, settled), h3R = component (outR, 3000.0, rate, settled);

    ASSERT_GT (std::abs (h2L), 0.05 * std::abs (h1L)) << "the second harmonic must be clearly present";
    ASSERT_GT (std::abs (h3L), 0.05 * std::abs (h1L));
    EXPECT_LT (std::abs (h1L - h1R), 1.0e-3 * std::abs (h1L));
    EXPECT_LT (std::abs (h3L - h3R), 1.0e-3 * std::abs (h3L));
    EXPECT_LT (std::abs (h2L + h2R), 1.0e-3 * std::abs (h2L));
}

TEST (AmpStage, StandardModeGivesIdenticalChannels)
{
    AmpStagePair amp;
    std::vector<float> outL, outR;
    amp.runSignal (sine (0.3, 440.0, rate, 9600), outL, outR, false);
    EXPECT_EQ (outL, outR);
}

// The fade of 0.25 is a power of two, so for ordinary values the scaling adds no rounding and
// exact equality can be asked.
TEST (AmpStage, ModeFadeScalesOnlyTheRightOutput)
{
    const auto in = sine (0.3, 440.0, rate, 4800);
    for (bool stereoDrive : { false, true })
    {
        std::vector<float> plainL, plainR, fadedL, fadedR;
        AmpStagePair().runSignal (in, plainL, plainR, stereoDrive, 1.0f);
        AmpStagePair().runSignal (in, fadedL, fadedR, stereoDrive, 0.25f);
        EXPECT_EQ (fadedL, plainL);
        for (size_t i = 0; i < in.size(); ++i)
            ASSERT_EQ (fadedR[i], 0.25f * plainR[i]) << "sample " << i;
    }
}

TEST (AmpStage, EachChannelTakesItsOwnDriveGain)
{
    // +6 dB of drive on a signal must sound the same as the doubled signal at 0 dB.
    AmpStagePair amp;
    amp.driveL.restAt (2.0f);
    const auto in = sine (0.02, 440.0, rate, 4800);
    for (size_t i = 0; i < in.size(); ++i)
    {
        float l = in[i];
        float r = 2.0f * in[i];
        amp.run (l, r);
        ASSERT_EQ (l, r) << "sample " << i;
    }
}

TEST (AmpStage, SwitchedOffPassesBitExactWhileRampsMoveAndTheModelWaits)
{
    AmpStagePair amp;
    std::vector<float> outL, outR;
    // A loud run first moves the states away from zero, so a reset would show against the
    // snapshots just as a step would.
    amp.runSignal (sine (0.3, 440.0, rate, 4800), outL, outR, true);
    // Byte snapshots: the model must not move at all while it is switched out.
    std::vector<unsigned char> frozenL (sizeof (AmpModel)), frozenR (sizeof (AmpModel));
    std::memcpy (frozenL.data(), amp.leftModel.get(), sizeof (AmpModel));
    std::memcpy (frozenR.data(), amp.rightModel.get(), sizeof (AmpModel));

    amp.driveL.retarget (2.0f);
    amp.driveR.retarget (0.5f);
    amp.ageL.retarget (0.5f);
    amp.ageR.retarget (0.2f);
    const float awkward[] = { 0.25f, -1.0e-40f, 7.0f, std::numeric_limits<float>::quiet_NaN(),
                              -std::numeric_limits<float>::infinity(), -0.0f, 123.456f };
    // 20 ms at 48 kHz is about 960 steps, so after 500 frames the ramps are still under way and
    // their countdowns have not run out.
    const uint32_t frames = 500;
    for (uint32_t i = 0; i < frames; ++i)
    {
        const float inL = awkward[i % 7];
        const float inR = awkward[(i + 3) % 7];
        float l = inL, r = inR;
        amp.run (l, r, false, i % 2 == 0, 0.5f);
        // Bytes are compared because NaN never equals itself and -0.0 equals 0.0: a plain == would
        // reject a correct copy of the first and miss a lost sign on the second.
        ASSERT_EQ (std::memcmp (&l, &inL, sizeof l), 0) << "sample " << i;
        ASSERT_EQ (std::memcmp (&r, &inR, sizeof r), 0) << "sample " << i;
    }

    for (auto* ramp : { &amp.driveL, &amp.driveR })
        EXPECT_EQ (ramp->countdown, ramp->steps - frames);
    for (auto* ramp : { &amp.ageL, &amp.ageR })
        EXPECT_EQ (ramp->countdown, ramp->steps - frames);
    EXPECT_EQ (std::memcmp (amp.leftModel.get(), frozenL.data(), sizeof (AmpModel)), 0);
    EXPECT_EQ (std::memcmp (amp.rightModel.get(), frozenR.data(), sizeof (AmpModel)), 0);
}

// The NaN row matters because std::clamp hands NaN back unchanged, while the lower limit of 0.1 is
// wanted here. In ReferenceAmp the age scales a divisor, so it has to stay above zero.
TEST (AmpStage, AgeFromTheRampIsClampedBeforeUse)
{
    const struct
    {
        float ramp;
        float used;
    } cases[] = { { 5.0f, 1.0f },   { 1.0f, 1.0f },  { 0.5f, 0.5f },
                  { 0.1f, 0.1f },   { 0.02f, 0.1f }, { -3.0f, 0.1f },
                  { std::numeric_limits<float>::quiet_NaN(), 0.1f } };
    for (const auto& c : cases)
    {
        AmpStagePair amp;
        amp.ageL.restAt (c.ramp);
        amp.ageR.restAt (c.ramp);
        float l = 0.1f, r = 0.1f;
        amp.run (l, r);
        EXPECT_EQ (amp.leftModel->age, c.used) << "ramp value " << c.ramp;
        EXPECT_EQ (amp.rightModel->age, c.used) << "ramp value " << c.ramp;
    }
}

} // namespace
} // namespace torvell::test
