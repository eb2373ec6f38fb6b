#include "EngineFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace torvell
{
namespace
{

constexpr double rate = 48000.0;
constexpr double pi = 3.14159265358979323846;

// Two seconds of loud plucked chords, a pluck every quarter second, then silence.
std::vector<float> loudPassageThenSilence (size_t silentFrames)
{
    const double rootHz[] = { 82.41, 110.0, 146.83, 98.0 };
    const auto pluckFrames = static_cast<size_t> (rate / 4.0);
    std::vector<float> x (8 * pluckFrames + silentFrames, 0.0f);
    for (size_t i = 0; i < 8 * pluckFrames; ++i)
    {
        const double t = static_cast<double> (i % pluckFrames) / rate;
        const double hz = rootHz[(i / pluckFrames) % 4];
        double sum = 0.0;
        for (int k = 1; k <= 8; ++k)
            sum += std::sin (2.0 * pi * hz * k * t) / k * std::exp (-t * (2.0 + 3.0 * k));
        x[i] = static_cast<float> (0.3 * sum);
    }
    return x;
}

struct DecayCase
{
    const char* name;
    float inputLevelDb;
    float driveDb;
    bool everythingOn;
};

class Decay : public ::testing::TestWithParam<DecayCase>
{
};

// After a loud passage the chain falls silent: within a second everything left is below
// -120 dBFS, so no pulse train or other artefact of rounding can be heard between phrases, and
// within two seconds the output is exactly zero, with the cabinet's and the ambience's tails gone.
TEST_P (Decay, FallsToExactSilenceAfterALoudPassage)
{
    const DecayCase& c = GetParam();
    test::EngineHarness h (rate);
    h.control (portInputLevelDb) = c.inputLevelDb;
    h.control (portAc30DriveDb) = c.driveDb;
    if (c.everythingOn)
    {
        h.control (portSpatialStereo) = 1.0f;
        for (Port p : { portEqLowGainDb, portEqLowMidGainDb, portEqHighMidGainDb, portEqHighGainDb })
            h.control (p) = 6.0f;
    }
    const auto silentFrames = static_cast<size_t> (4.0 * rate);
    const std::vector<float> in = loudPassageThenSilence (silentFrames);
    std::vector<float> outL, outR;
    h.runStream (in, in, 64, outL, outR);

    const size_t end = in.size() - silentFrames;
    float loudPeak = 0.0f;
    for (size_t i = 0; i < end; ++i)
        loudPeak = std::max (loudPeak, std::fabs (outL[i]));
    ASSERT_GT (loudPeak, 0.1f) << "the passage is loud";
    const auto after = [&] (double seconds) { return end + static_cast<size_t> (seconds * rate); };
    for (size_t i = after (1.0); i < in.size(); ++i)
    {
        ASSERT_LT (std::fabs (outL[i]), 1.0e-6f) << "left, " << double (i - end) / rate << " s after the passage";
        ASSERT_LT (std::fabs (outR[i]), 1.0e-6f) << "right, " << double (i - end) / rate << " s after the passage";
    }
    for (size_t i = after (2.0); i < in.size(); ++i)
    {
        ASSERT_EQ (outL[i], 0.0f) << "left, " << double (i - end) / rate << " s after the passage";
        ASSERT_EQ (outR[i], 0.0f) << "right, " << double (i - end) / rate << " s after the passage";
    }
}

INSTANTIATE_TEST_SUITE_P (Settings, Decay,
                          ::testing::Values (DecayCase { "defaults", 0.0f, 0.0f, false },
                                             DecayCase { "high_gain", 12.0f, 15.0f, false },
                                             DecayCase { "high_gain_everything_on", 12.0f, 15.0f, true }),
                          [] (const auto& caseInfo) { return std::string (caseInfo.param.name); });

} // namespace
} // namespace torvell
