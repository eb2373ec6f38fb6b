#include "ToneMeasure.h"
#include "booster/MorphPreFilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <vector>

namespace torvell::test
{
namespace
{

constexpr double pi = 3.14159265358979323846;

// Closed-form response of one section's transfer function at `cyclesPerSample`.
std::complex<double> sectionResponse (const MorphSection& s, double cyclesPerSample)
{
    const std::complex<double> z1 = std::polar (1.0, -2.0 * pi * cyclesPerSample);
    const std::complex<double> z2 = z1 * z1;
    return (s.b0 + s.b1 * z1 + s.b2 * z2) / (1.0 + s.a1 * z1 + s.a2 * z2);
}

double cascadeDb (double hz)
{
    const MorphPreFilter f;
    std::complex<double> h = 1.0;
    for (const MorphSection& s : f.sections)
        h *= sectionResponse (s, hz / 48000.0);
    return 20.0 * std::log10 (std::abs (h));
}

struct Figure
{
    double hz;
    double db;
};

TEST (MorphPreFilter, CascadeFiguresAt48k)
{
    // The section gains add up in dB: at 100 Hz the first section's -24.3 and about +10 from the
    // second land close to -14.4.
    const Figure figures[] = { { 100.0, -14.4 }, { 1000.0, 8.1 }, { 4000.0, 0.9 }, { 8000.0, 5.1 }, { 20000.0, -5.6 } };
    for (const Figure& f : figures)
        EXPECT_NEAR (cascadeDb (f.hz), f.db, 0.1) << f.hz << " Hz";
}

TEST (MorphPreFilter, SectionFiguresAt48k)
{
    const MorphPreFilter f;
    auto db = [&] (int section, double hz) {
        return 20.0 * std::log10 (std::abs (sectionResponse (f.sections[section], hz / 48000.0)));
    };
    EXPECT_NEAR (db (0, 100.0), -24.3, 0.1);
    EXPECT_NEAR (db (0, 1000.0), -0.6, 0.1);
    EXPECT_NEAR (db (0, 24000.0), 2.4, 0.1);
    EXPECT_NEAR (db (1, 20.0), 10.0, 0.1);
    EXPECT_NEAR (db (1, 24000.0), 10.0, 0.1);
    EXPECT_NEAR (db (1, 3800.0), -0.25, 0.1);
    EXPECT_NEAR (db (2, 8000.0), -3.9, 0.1);
}

// The running filter, measured with steady sines, follows the closed-form cascade.
TEST (MorphPreFilter, RunningFilterMatchesClosedForm)
{
    for (double hz : { 100.0, 300.0, 1000.0, 4000.0, 8000.0, 20000.0 })
    {
        MorphPreFilter f;
        const double w = hz / 48000.0;
        std::vector<float> y = sine (0.1, w, 48000);
        for (float& v : y)
            v = f.process (v);
        // The last 4800 samples hold hz / 10 whole periods, 10 at 100 Hz, so no leakage enters,
        // and the 43200 samples before them let the start-up transient die away.
        const double measured = 20.0 * std::log10 (std::abs (toneAmplitude (y, w, 4800)) / 0.1);
        EXPECT_NEAR (measured, cascadeDb (hz), 0.01) << hz << " Hz";
    }
}

// The run form staggers the three sections by a few frames within each run: every run length,
// from shorter than the stagger to longer than a run's buffers, must give exactly what the
// per-sample form gives on each channel, and leave the same states behind for the next run.
TEST (MorphPreFilter, PairRunsMatchPerSampleFormBitForBit)
{
    for (int runLength : { 1, 2, 3, 4, 5, 63, 64, 65, 200 })
    {
        MorphPreFilter runL;
        MorphPreFilter runR;
        MorphPreFilter aloneL;
        MorphPreFilter aloneR;
        std::vector<float> l = sine (0.4, 0.013, 3000);
        std::vector<float> r = sine (0.9, 0.21, 3000);
        std::vector<float> expectedL = l;
        std::vector<float> expectedR = r;
        for (size_t n = 0; n < l.size(); ++n)
        {
            expectedL[n] = aloneL.process (expectedL[n]);
            expectedR[n] = aloneR.process (expectedR[n]);
        }
        for (size_t start = 0; start < l.size(); start += static_cast<size_t> (runLength))
        {
            const int count = static_cast<int> (std::min (static_cast<size_t> (runLength), l.size() - start));
            MorphPreFilter::processPairRun (runL, runR, l.data() + start, r.data() + start, count);
        }
        ASSERT_EQ (std::memcmp (l.data(), expectedL.data(), l.size() * sizeof (float)), 0) << "runs of " << runLength;
        ASSERT_EQ (std::memcmp (r.data(), expectedR.data(), r.size() * sizeof (float)), 0) << "runs of " << runLength;
    }
}

TEST (MorphPreFilter, ResetClearsEveryState)
{
    MorphPreFilter f;
    for (int n = 0; n < 100; ++n)
        f.process (n % 2 == 0 ? 0.5f : -0.3f);
    f.reset();
    // Many zeros are needed, since state left in an early section takes time to show.
    for (int n = 0; n < 100; ++n)
        ASSERT_EQ (f.process (0.0f), 0.0f);
}

} // namespace
} // namespace torvell::test
