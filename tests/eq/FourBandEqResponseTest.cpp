#include "EqReference.h"
#include "eq/FourBandEq.h"

#include <gtest/gtest.h>

#include <cmath>

namespace torvell::test
{
namespace
{

struct BandCase
{
    Band band;
    int gainIndex;              // EqParams slot of the band's gain
    FourBandEq::Section section;
};

const BandCase bands[] = {
    { Band::lowShelf, EqParams::lowGain, FourBandEq::lowShelf },
    { Band::lowMidPeak, EqParams::lowMidGain, FourBandEq::lowMidPeak },
    { Band::highMidPeak, EqParams::highMidGain, FourBandEq::highMidPeak },
    { Band::highShelf, EqParams::highGain, FourBandEq::highShelf },
};

// The peaks take their centre as 2^x of the float log2 they are given, like the equaliser does.
double nominalFrequency (Band band, const EqParams& e)
{
    switch (band)
    {
        case Band::lowShelf: return 120.0;
        case Band::lowMidPeak: return static_cast<double> (std::exp2 (e[EqParams::lowMidFreq]));
        case Band::highMidPeak: return static_cast<double> (std::exp2 (e[EqParams::highMidFreq]));
        default: return 700.0;
    }
}

// One band raised or cut, the other three at 0 dB (exact pass-through), at each frequency choice:
// the section's response and a sine measured through process both follow the closed form at the
// band frequency and one octave either side. Low rates exercise the 0.45 fs caps.
class FourBandEqResponse : public ::testing::TestWithParam<double>
{
};

TEST_P (FourBandEqResponse, MatchesClosedFormAtBandFrequencyAndOctaves)
{
    const double fs = GetParam();
    const float gains[] = { -12.0f, -6.0f, 0.0f, 6.0f, 12.0f };

    for (const BandCase& bc : bands)
        for (float gain : gains)
            for (int choice = 0; choice < 3; ++choice)
            {
                EqParams e = eqParams (0.0f, 0.0f, 0.0f, 0.0f, lowMidChoicesHz[choice], highMidChoicesHz[choice]);
                e[bc.gainIndex] = gain;
                auto eq = makeEq (fs, e);

                const double f0 = effectiveFrequency (bc.band, nominalFrequency (bc.band, e), fs);
                const BiquadCoefficients& c = eq->section (bc.section).c;
                ASSERT_TRUE (isStable (c));

                for (double f : { f0 / 2.0, f0, f0 * 2.0 })
                {
                    if (f >= 0.5 * fs)
                        continue;
                    SCOPED_TRACE (::testing::Message() << "band " << static_cast<int> (bc.band) << " gain " << gain
                                                       << " choice " << choice << " f " << f);
                    const double expectedDb = toDb (prototypeMagnitude (bc.band, static_cast<double> (gain), f0, f, fs));
                    EXPECT_NEAR (toDb (magnitudeOf (c, f, fs)), expectedDb, 1.0e-10);

                    eq->clearHistory();
                    const double measured = measuredSineGain ([&] (float x) { return eq->process (x); }, f, fs);
                    EXPECT_NEAR (toDb (measured), expectedDb, 1.0e-3);
                }
            }
}

// 44.1 and 48 kHz leave every band where it is; 6 kHz caps the 3 kHz peak, 1 kHz caps both
// mids' upper choices and the 700 Hz shelf, 200 Hz puts all four bands at 90 Hz.
INSTANTIATE_TEST_SUITE_P (Rates, FourBandEqResponse, ::testing::Values (48000.0, 44100.0, 8000.0, 6000.0, 1000.0, 200.0));

TEST (FourBandEqDesign, CentreGainAndShelfHalfGainLandOnTheBandFrequency)
{
    auto eq = makeEq (48000.0, eqParams (12.0f, -6.0f, 6.0f, -12.0f, 250.0f, 3000.0f));

    EXPECT_NEAR (toDb (magnitudeOf (eq->section (FourBandEq::lowShelf).c, 120.0, 48000.0)), 6.0, 1.0e-9);
    EXPECT_NEAR (toDb (magnitudeOf (eq->section (FourBandEq::lowMidPeak).c, 250.0, 48000.0)), -6.0, 1.0e-9);
    EXPECT_NEAR (toDb (magnitudeOf (eq->section (FourBandEq::highMidPeak).c, 3000.0, 48000.0)), 6.0, 1.0e-9);
    EXPECT_NEAR (toDb (magnitudeOf (eq->section (FourBandEq::highShelf).c, 700.0, 48000.0)), -6.0, 1.0e-9);
}

TEST (FourBandEqDesign, PeaksBelowTwentyHertzSitAtTwentyHertz)
{
    auto eq = makeEq (48000.0, eqParams (0.0f, 12.0f, -12.0f, 0.0f, 8.0f, 1.0f));

    for (double f : { 10.0, 20.0, 40.0 })
    {
        EXPECT_NEAR (magnitudeOf (eq->section (FourBandEq::lowMidPeak).c, f, 48000.0),
                     prototypeMagnitude (Band::lowMidPeak, 12.0, 20.0, f, 48000.0), 1.0e-9);
        EXPECT_NEAR (magnitudeOf (eq->section (FourBandEq::highMidPeak).c, f, 48000.0),
                     prototypeMagnitude (Band::highMidPeak, -12.0, 20.0, f, 48000.0), 1.0e-9);
    }
}

} // namespace
} // namespace torvell::test
