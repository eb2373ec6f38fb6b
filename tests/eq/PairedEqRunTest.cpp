#include "EqReference.h"
#include "RandomSignal.h"
#include "eq/PairedEqRun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <vector>

namespace torvell::test
{
namespace
{

// Two channels with different settings, so a lane that took the other channel's coefficients or
// history would show; each run starts with a glide step, as the block loop does every 16 frames.
struct PairCase
{
    const char* name;
    double fs;
    EqParams left;
    EqParams right;
    uint32_t runLength;
};

void PrintTo (const PairCase& c, std::ostream* os) { *os << c.name; }

class PairedEqRun : public ::testing::TestWithParam<PairCase>
{
};

TEST_P (PairedEqRun, GivesEachChannelItsOwnEqualiserSampleBySample)
{
    const PairCase& c = GetParam();
    auto pairedL = makeEq (c.fs, c.left), pairedR = makeEq (c.fs, c.right);
    auto plainL = makeEq (c.fs, c.left), plainR = makeEq (c.fs, c.right);
    for (auto* eq : { pairedL.get(), pairedR.get(), plainL.get(), plainR.get() })
        eq->setTargets (eqParams (-9.0f, 4.5f, 12.0f, -3.0f, 1000.0f, 750.0f)); // a glide in both

    std::vector<float> l = randomSignal (3000, 5, 0.7f), r = randomSignal (3000, 6, 0.2f);
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    l[700] = nan; // the left channel alone restarts here, the right one at 1900
    r[1900] = -inf;
    l[2500] = inf;
    r[2500] = nan;
    std::vector<float> expectedL = l, expectedR = r;

    for (size_t start = 0; start < l.size(); start += c.runLength)
    {
        const auto n = static_cast<uint32_t> (std::min<size_t> (c.runLength, l.size() - start));
        for (auto* eq : { pairedL.get(), pairedR.get(), plainL.get(), plainR.get() })
            eq->updateRamp();
        equalisePairRun (*pairedL, *pairedR, l.data() + start, r.data() + start, n);
        for (size_t k = start; k < start + n; ++k)
        {
            expectedL[k] = plainL->process (expectedL[k]);
            expectedR[k] = plainR->process (expectedR[k]);
        }
    }

    const auto same = [] (float a, float b) { return a == b || (std::isnan (a) && std::isnan (b)); };
    for (size_t k = 0; k < l.size(); ++k)
    {
        ASSERT_TRUE (same (l[k], expectedL[k])) << "left sample " << k << ": " << l[k] << " against " << expectedL[k];
        ASSERT_TRUE (same (r[k], expectedR[k])) << "right sample " << k << ": " << r[k] << " against " << expectedR[k];
    }
    for (int i = 0; i < FourBandEq::sectionCount; ++i)
    {
        EXPECT_EQ (pairedL->section (i).y1, plainL->section (i).y1) << "section " << i;
        EXPECT_EQ (pairedR->section (i).y2, plainR->section (i).y2) << "section " << i;
    }
}

INSTANTIATE_TEST_SUITE_P (
    Cases, PairedEqRun,
    ::testing::Values (PairCase { "Sixteen", 48000.0, eqParams (12.0f, -6.0f, 6.0f, -12.0f),
                                  eqParams (-12.0f, 3.0f, -3.0f, 9.0f, 250.0f, 3000.0f), 16 },
                       PairCase { "SingleSamples", 44100.0, eqParams (6.0f, 0.0f, -12.0f, 3.0f),
                                  eqParams (0.0f, 0.0f, 0.0f, 0.0f), 1 },
                       PairCase { "OddRunsAtALowRate", 8000.0, eqParams (-3.0f, 12.0f, 12.0f, -6.0f, 1000.0f, 3000.0f),
                                  eqParams (9.0f, -12.0f, 0.0f, 6.0f), 7 }),
    [] (const auto& p) { return std::string (p.param.name); });

} // namespace
} // namespace torvell::test
