/*
 * Checks how the equaliser moves from one set of six values to the next. The first setTargets
 * after prepare applies at once; a later change starts a glide that updateRamp advances until the
 * countdown reaches zero. The tests call updateRamp by hand and read the present values, the step
 * and the coefficients. Frequencies are held as log2 of hertz, so equal steps are equal ratios.
 */
#include "EqReference.h"
#include "eq/FourBandEq.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace torvell::test
{
namespace
{

struct StepsCase
{
    double fs;
    uint32_t steps;
};

// Updates per glide: round(fs * 0.025 / 16), at least 1, so a glide lasts 25 ms at any usual rate.
TEST (FourBandEqGlide, GlideLengthFollowsTheRate)
{
    // 44100 Hz gives 68.9 and rounds to 69; 200 Hz gives 0.31, which rounds to 0 and is raised to
    // 1. Rates of zero, below zero or NaN also give 1, so dividing by the step count stays
    // defined.
    const StepsCase cases[] = { { 48000.0, 75 }, { 96000.0, 150 }, { 44100.0, 69 }, { 192000.0, 300 },
                                { 200.0, 1 }, { 1.0, 1 }, { 0.0, 1 }, { -5.0, 1 },
                                { std::numeric_limits<double>::quiet_NaN(), 1 } };
    for (const StepsCase& c : cases)
    {
        FourBandEq eq;
        eq.prepare (c.fs);
        EXPECT_EQ (eq.glideSteps(), c.steps) << c.fs;
        EXPECT_FALSE (eq.isInitialised());
    }
}

TEST (FourBandEqGlide, FirstTargetsTakeEffectAtOnce)
{
    const EqParams e = eqParams (6.0f, -3.0f, 2.5f, -12.0f, 250.0f, 3000.0f);
    auto eq = makeEq (48000.0, e);
    EXPECT_TRUE (eq->isInitialised());
    EXPECT_EQ (eq->glideCountdown(), 0u);
    for (int k = 0; k < EqParams::count; ++k)
        EXPECT_EQ (eq->currentParams()[k], e[k]) << k;
    // At 0 Hz a low shelf has its full gain whatever its corner frequency, so the response reads
    // the gain back directly.
    EXPECT_NEAR (toDb (magnitudeOf (eq->section (FourBandEq::lowShelf).c, 0.0, 48000.0)), 6.0, 1.0e-9);
}

// 0 -> +6 dB at 48 kHz: 75 updates of 0.08 dB, the last one landing exactly on 6 dB.
TEST (FourBandEqGlide, GainRiseTakesSeventyFiveUpdatesAndLandsExactly)
{
    auto eq = makeEq (48000.0, eqParams (0.0f, 0.0f, 0.0f, 0.0f));
    eq->setTargets (eqParams (6.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ (eq->glideCountdown(), 75u);
    EXPECT_FLOAT_EQ (eq->gainStep (EqParams::lowGain), 0.08f);
    EXPECT_EQ (eq->currentParams()[EqParams::lowGain], 0.0f);

    for (uint32_t k = 1; k <= 75; ++k)
    {
        eq->updateRamp();
        EXPECT_EQ (eq->glideCountdown(), 75u - k);
        EXPECT_NEAR (eq->currentParams()[EqParams::lowGain], 0.08 * k, 1.0e-4) << k;
        // The coefficients follow every update, not just the end of the glide.
        const double shelfDb = toDb (magnitudeOf (eq->section (FourBandEq::lowShelf).c, 0.0, 48000.0));
        EXPECT_NEAR (shelfDb, static_cast<double> (eq->currentParams()[EqParams::lowGain]), 1.0e-9) << k;
    }
    // Adding 0.08 in float 75 times can miss 6 by a rounding error, hence the tolerance above; an
    // exact match needs the last update to store the target itself.
    EXPECT_EQ (eq->currentParams()[EqParams::lowGain], 6.0f);

    // With the countdown at zero, a further update must not add another step.
    eq->updateRamp();
    EXPECT_EQ (eq->currentParams()[EqParams::lowGain], 6.0f);
}

// 250 Hz -> 1 kHz glides evenly in octaves: 2/75 octave per update, 500 Hz at the half-way point.
TEST (FourBandEqGlide, FrequencyGlidesInOctavesAndEndsOnTarget)
{
    const EqParams start = eqParams (0.0f, 6.0f, 0.0f, 0.0f, 250.0f);
    const EqParams end = eqParams (0.0f, 6.0f, 0.0f, 0.0f, 1000.0f);

    for (double fs : { 48000.0, 96000.0 })
    {
        SCOPED_TRACE (fs);
        auto eq = makeEq (fs, start);
        eq->setTargets (end);
        const uint32_t steps = eq->glideSteps();
        EXPECT_NEAR (eq->gainStep (EqParams::lowMidFreq), 2.0 / steps, 1.0e-6);

        double previousHz = 250.0;
        for (uint32_t k = 1; k <= steps; ++k)
        {
            eq->updateRamp();
            const double hz = std::exp2 (static_cast<double> (eq->currentParams()[EqParams::lowMidFreq]));
            EXPECT_NEAR (std::log2 (hz / previousHz), 2.0 / steps, 1.0e-5) << k;
            // 96000 Hz has 150 steps, so update 75 lands on 500 Hz. 48000 Hz has 75, so the middle
            // lies between update 37 at about 495.4 Hz and update 38 at about 504.6 Hz. A glide
            // even in hertz would be at 625 half-way.
            if (2 * k == steps)
            {
                EXPECT_NEAR (hz, 500.0, 0.05);
            }
            if (2 * k + 1 == steps)
            {
                EXPECT_LT (hz, 500.0);
            }
            if (2 * k == steps + 1)
            {
                EXPECT_GT (hz, 500.0);
            }
            previousHz = hz;
        }
        EXPECT_EQ (eq->currentParams()[EqParams::lowMidFreq], end[EqParams::lowMidFreq]);
        EXPECT_NEAR (std::exp2 (static_cast<double> (eq->currentParams()[EqParams::lowMidFreq])), 1000.0, 1.0e-3);
        // The 6 dB of gain is needed here: a peak reaches its full gain at its centre, so this
        // shows where the coefficients ended.
        EXPECT_NEAR (toDb (magnitudeOf (eq->section (FourBandEq::lowMidPeak).c, 1000.0, fs)), 6.0, 1.0e-4);
    }
}

// A new target half-way restarts a full-length glide for all six values, from where they are;
// a value already gliding keeps going towards its own target over the new length.
TEST (FourBandEqGlide, NewTargetHalfWayRestartsFullGlideFromPresentValues)
{
    auto eq = makeEq (48000.0, eqParams (0.0f, 0.0f, 0.0f, 0.0f, 250.0f));
    eq->setTargets (eqParams (6.0f, 0.0f, 0.0f, 0.0f, 1000.0f));
    for (int k = 0; k < 37; ++k)
        eq->updateRamp();
    const EqParams halfWay = eq->currentParams();

    const EqParams next = eqParams (-6.0f, 0.0f, 0.0f, 0.0f, 1000.0f);
    eq->setTargets (next);
    EXPECT_EQ (eq->glideCountdown(), 75u);
    for (int k = 0; k < EqParams::count; ++k)
        EXPECT_EQ (eq->currentParams()[k], halfWay[k]) << k;
    // 37 updates brought the gain to 2.96 dB, so the new step is -8.96 / 75, about -0.119 dB.
    EXPECT_FLOAT_EQ (eq->gainStep (EqParams::lowGain), (-6.0f - halfWay[EqParams::lowGain]) / 75.0f);

    for (int k = 0; k < 74; ++k)
        eq->updateRamp();
    EXPECT_EQ (eq->glideCountdown(), 1u);
    // The frequency had 38 updates left when the new target came. It is still short of 1 kHz after
    // 74, so its step was cut from 0.0267 to about 0.0135 octave.
    EXPECT_NE (eq->currentParams()[EqParams::lowMidFreq], next[EqParams::lowMidFreq]);
    eq->updateRamp();
    for (int k = 0; k < EqParams::count; ++k)
        EXPECT_EQ (eq->currentParams()[k], next[k]) << k;
}

TEST (FourBandEqGlide, RepeatedTargetsLeaveARunningGlideAlone)
{
    const EqParams e = eqParams (6.0f, 0.0f, 0.0f, 0.0f);
    auto eq = makeEq (48000.0, eqParams (0.0f, 0.0f, 0.0f, 0.0f));
    eq->setTargets (e);
    for (int k = 0; k < 10; ++k)
        eq->updateRamp();
    eq->setTargets (e);
    // A restart would put the countdown back at 75 and shrink the step to (6 - 0.8) / 75, about
    // 0.069.
    EXPECT_EQ (eq->glideCountdown(), 65u);
    EXPECT_FLOAT_EQ (eq->gainStep (EqParams::lowGain), 0.08f);
}

} // namespace
} // namespace torvell::test
