/*
 * Runs two equalisers through equalisePairRun and checks them against two separate ones that
 * process the same samples one at a time. All four get the same glide target and take one ramp
 * step before each run, so the paired and plain sides hold the same settings at every sample.
 * Outputs are compared after the whole signal, then the histories left in each section. The cases
 * vary run length, rate and which channels are flat.
 */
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
// history would show; each run starts with a glide step, as the block loop does while a glide is
// under way. Equalisers at 0 dB in every band take a shorter path, so some cases start there or
// glide there and settle.
struct PairCase
{
    const char* name;
    double fs;
    EqParams left;
    EqParams right;
    // Must not be 0, because the test loop advances by it.
    uint32_t runLength;
    // Both channels glide to this one target from their own starting settings. It and the length
    // come last so that a case can leave them out.
    EqParams glideTo = eqParams (-9.0f, 4.5f, 12.0f, -3.0f, 1000.0f, 750.0f);
    // At least 2503, since the test writes special samples at fixed positions up to index 2502.
    size_t length = 3000;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name where it would
// otherwise dump the struct's bytes.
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
        eq->setTargets (c.glideTo);

    std::vector<float> l = randomSignal (c.length, 5, 0.7f), r = randomSignal (c.length, 6, 0.2f);
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    l[700] = nan; // the left channel alone restarts here, the right one at 1900
    r[1900] = -inf;
    // Here both lanes meet a non-finite sample in the same step, unlike the two restarts above.
    l[2500] = inf;
    r[2500] = nan;
    l[2501] = -0.0f;
    r[2502] = -0.0f;
    std::vector<float> expectedL = l, expectedR = r;

    for (size_t start = 0; start < l.size(); start += c.runLength)
    {
        // The last run may be shorter: 3000 samples in runs of 16 give 187 full runs and one of 8.
        const auto n = static_cast<uint32_t> (std::min<size_t> (c.runLength, l.size() - start));
        // One step per run, not per sample, so the run length also sets the glide's pace: 3000
        // samples take 188 steps in runs of 16 but 3000 steps in runs of 1. The plain pair must
        // step at the same points or its coefficients would drift from the paired ones.
        for (auto* eq : { pairedL.get(), pairedR.get(), plainL.get(), plainR.get() })
            eq->updateRamp();
        equalisePairRun (*pairedL, *pairedR, l.data() + start, r.data() + start, n);
        for (size_t k = start; k < start + n; ++k)
        {
            expectedL[k] = plainL->process (expectedL[k]);
            expectedR[k] = plainR->process (expectedR[k]);
        }
    }

    // NaN never equals itself, so two NaNs are matched explicitly; infinities must agree in sign,
    // while == takes 0 and -0 as equal.
    const auto same = [] (float a, float b) { return a == b || (std::isnan (a) && std::isnan (b)); };
    for (size_t k = 0; k < l.size(); ++k)
    {
        ASSERT_TRUE (same (l[k], expectedL[k])) << "left sample " << k << ": " << l[k] << " against " << expectedL[k];
        ASSERT_TRUE (same (r[k], expectedR[k])) << "right sample " << k << ": " << r[k] << " against " << expectedR[k];
    }
    // Equal outputs do not prove equal state, so the histories are compared too; a difference
    // there would only be heard in the next run. A NaN left in a history fails this check even
    // when both sides hold it.
    for (int i = 0; i < FourBandEq::sectionCount; ++i)
        for (const auto& [paired, plain] : { std::pair { pairedL.get(), plainL.get() }, std::pair { pairedR.get(), plainR.get() } })
        {
            const BiquadSection& a = paired->section (i);
            const BiquadSection& b = plain->section (i);
            EXPECT_TRUE (a.x1 == b.x1 && a.x2 == b.x2 && a.y1 == b.y1 && a.y2 == b.y2) << "section " << i;
        }
}

// The settling case runs 40000 samples in runs of 13, which gives 3077 ramp steps, so that it goes
// on well past the start of the glide.
INSTANTIATE_TEST_SUITE_P (
    Cases, PairedEqRun,
    ::testing::Values (PairCase { "Sixteen", 48000.0, eqParams (12.0f, -6.0f, 6.0f, -12.0f),
                                  eqParams (-12.0f, 3.0f, -3.0f, 9.0f, 250.0f, 3000.0f), 16 },
                       PairCase { "SingleSamples", 44100.0, eqParams (6.0f, 0.0f, -12.0f, 3.0f),
                                  eqParams (0.0f, 0.0f, 0.0f, 0.0f), 1 },
                       PairCase { "OddRunsAtALowRate", 8000.0, eqParams (-3.0f, 12.0f, 12.0f, -6.0f, 1000.0f, 3000.0f),
                                  eqParams (9.0f, -12.0f, 0.0f, 6.0f), 7 },
                       PairCase { "FlatThroughout", 48000.0, eqParams (0.0f, 0.0f, 0.0f, 0.0f),
                                  eqParams (0.0f, 0.0f, 0.0f, 0.0f, 250.0f, 3000.0f), 64, eqParams (0.0f, 0.0f, 0.0f, 0.0f) },
                       PairCase { "FlatThroughoutInSingleSamples", 44100.0, eqParams (0.0f, 0.0f, 0.0f, 0.0f),
                                  eqParams (0.0f, 0.0f, 0.0f, 0.0f), 1, eqParams (0.0f, 0.0f, 0.0f, 0.0f) },
                       PairCase { "GlideToFlatAndSettle", 8000.0, eqParams (12.0f, -6.0f, 6.0f, -12.0f),
                                  eqParams (-12.0f, 3.0f, -3.0f, 9.0f), 13, eqParams (0.0f, 0.0f, 0.0f, 0.0f), 40000 },
                       PairCase { "OneChannelFlat", 48000.0, eqParams (0.0f, 0.0f, 0.0f, 0.0f),
                                  eqParams (3.0f, 0.0f, 0.0f, 0.0f), 64, eqParams (0.0f, 0.0f, 0.0f, 0.0f, 500.0f, 1500.0f) }),
    [] (const auto& p) { return std::string (p.param.name); });

} // namespace
} // namespace torvell::test
