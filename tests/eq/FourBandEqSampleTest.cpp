/*
 * Checks the equaliser sample by sample with exact float comparisons instead of tolerances. Seeded
 * noise runs through an equaliser from makeEq, and the output is compared either with the input
 * itself or with a twin that has the same settings but no past. Since a section's output depends
 * on its history, equality with an unused twin shows that nothing of the earlier signal is left.
 */
#include "EqReference.h"
#include "eq/FourBandEq.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <vector>

namespace torvell::test
{
namespace
{

// Uniform noise between -scale and scale. A given seed repeats its sequence, so a failing sample
// turns up at the same place on the next run.
std::vector<float> noise (size_t n, float scale, unsigned seed)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> d (-1.0f, 1.0f);
    std::vector<float> v (n);
    for (auto& x : v)
        x = d (rng) * scale;
    return v;
}

// At 0 dB every section cancels exactly, whatever the frequencies, the rate or the level.
TEST (FourBandEqSamples, AllGainsAtZeroPassTheInputBitForBit)
{
    std::vector<float> input = noise (4000, 1.0f, 7);
    const std::vector<float> loud = noise (500, 1.0e30f, 8);
    const std::vector<float> quiet = noise (500, 1.0e-30f, 9);
    input.insert (input.end(), loud.begin(), loud.end());
    input.insert (input.end(), quiet.begin(), quiet.end());
    // The smallest positive float would become 0 if denormals were flushed, and would then count
    // as a mismatch.
    input.push_back (std::numeric_limits<float>::denorm_min());

    for (double fs : { 48000.0, 44100.0, 200.0, 1.0 })
        for (int lowMid = 0; lowMid < 3; ++lowMid)
            for (int highMid = 0; highMid < 3; ++highMid)
            {
                SCOPED_TRACE (::testing::Message() << fs << " Hz, choices " << lowMid << "/" << highMid);
                auto eq = makeEq (fs, eqParams (0.0f, 0.0f, 0.0f, 0.0f, lowMidChoicesHz[lowMid], highMidChoicesHz[highMid]));
                size_t mismatches = 0;
                // One equaliser takes all 4000 + 500 + 500 + 1 = 5001 samples in order, so any
                // residue the 1e30 stretch left in the history would swamp the 1e-30 samples after
                // it. Counting gives one report per combination instead of thousands.
                for (float x : input)
                    mismatches += eq->process (x) != x ? 1 : 0;
                EXPECT_EQ (mismatches, 0u);
            }
}

// A non-finite sample comes out non-finite, and the filters restart from silence after it,
// exactly as a freshly cleared equaliser would.
TEST (FourBandEqSamples, NonFiniteInputDoesNotPoisonTheFilters)
{
    const EqParams e = eqParams (12.0f, -6.0f, 6.0f, -12.0f);
    const std::vector<float> before = noise (300, 0.5f, 1);
    const std::vector<float> after = noise (300, 0.5f, 2);

    for (float bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                       -std::numeric_limits<float>::infinity() })
    {
        SCOPED_TRACE (bad);
        auto eq = makeEq (48000.0, e);
        auto fresh = makeEq (48000.0, e);
        for (float x : before)
            eq->process (x);
        EXPECT_FALSE (std::isfinite (eq->process (bad)));
        // The twin has seen neither the earlier noise nor the bad sample, so even the first
        // comparison fails if any history survived.
        for (float x : after)
            ASSERT_EQ (eq->process (x), fresh->process (x));
    }
}

TEST (FourBandEqSamples, ClearHistoryKeepsSettingsAndRestartsFromSilence)
{
    const EqParams e = eqParams (6.0f, 3.0f, -3.0f, -6.0f);
    auto eq = makeEq (48000.0, e);
    auto fresh = makeEq (48000.0, e);
    for (float x : noise (300, 0.5f, 3))
        eq->process (x);
    // No targets are set again after this call, so the twin is matched only if the gains survive
    // while the history goes.
    eq->clearHistory();
    for (float x : noise (300, 0.5f, 4))
        ASSERT_EQ (eq->process (x), fresh->process (x));
}

} // namespace
} // namespace torvell::test
