#include "ToneMeasure.h"
#include "booster/BoosterStage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <complex>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace torvell::test
{
namespace
{

constexpr double pi = 3.14159265358979323846;

std::unique_ptr<BoosterStage> preparedBooster (double rate = 48000.0)
{
    auto b = std::make_unique<BoosterStage>();
    b->prepare (rate);
    return b;
}

std::vector<float> run (BoosterStage& b, const std::vector<float>& x, int mode)
{
    std::vector<float> y (x.size());
    for (size_t n = 0; n < x.size(); ++n)
        y[n] = b.process (x[n], mode);
    return y;
}

std::vector<float> noise (size_t n, uint32_t seed, float amplitude)
{
    std::vector<float> x (n);
    for (float& v : x)
    {
        seed = seed * 1664525u + 1013904223u;
        v = amplitude * (static_cast<float> (seed >> 8) / 8388608.0f - 1.0f);
    }
    return x;
}

// Small-signal gain of a 0.01 sine at 48 kHz, after the slow coupling networks have settled.
double smallSignalGainDb (int mode, double hz)
{
    auto b = preparedBooster();
    const double w = hz / 48000.0;
    const std::vector<float> y = run (*b, sine (0.01, w, 96000), mode);
    return 20.0 * std::log10 (std::abs (toneAmplitude (y, w, 4800)) / 0.01);
}

struct GainFigure
{
    int mode;
    double hz;
    double db;
};

TEST (BoosterStage, SmallSignalGainsPerVoicing)
{
    const GainFigure figures[] = {
        { 0, 100.0, -26.0 }, { 0, 1000.0, -7.0 }, { 0, 3000.0, -2.0 },
        { 1, 300.0, -0.5 },  { 1, 1000.0, -0.5 }, { 1, 8000.0, -2.0 },
        { 2, 100.0, -15.0 }, { 2, 1000.0, 7.5 },  { 2, 8000.0, 3.0 },
    };
    for (const GainFigure& f : figures)
        EXPECT_NEAR (smallSignalGainDb (f.mode, f.hz), f.db, 1.0) << "mode " << f.mode << " at " << f.hz << " Hz";
}

// A 0.3 sine at 1 kHz in "Linear" peaks near 0.11 and is clearly bent: strong harmonics appear.
TEST (BoosterStage, LoudLinearSineSaturates)
{
    auto b = preparedBooster();
    const double w = 1000.0 / 48000.0;
    const std::vector<float> y = run (*b, sine (0.3, w, 96000), 1);

    float peak = 0.0f;
    for (size_t n = y.size() - 4800; n < y.size(); ++n)
        peak = std::fmax (peak, std::fabs (y[n]));
    EXPECT_NEAR (peak, 0.11f, 0.01f);

    const double fundamental = std::abs (toneAmplitude (y, w, 4800));
    double harmonics = 0.0;
    for (int k = 2; k <= 7; ++k)
        harmonics += std::norm (toneAmplitude (y, k * w, 4800));
    EXPECT_GT (std::sqrt (harmonics) / fundamental, 0.05);
}

// The wet path is the model behind the 4x round trip: against the model run directly at the
// 4x rate on the same tone, it lags by 39.75 host samples and keeps the scaled small-signal gain.
// The tones' periods exceed twice the delay, so the phase reads it without ambiguity.
TEST (BoosterStage, PathDelayIs39Point75Samples)
{
    for (double hz : { 300.0, 500.0 })
    {
        auto booster = preparedBooster();
        const double w = hz / 48000.0;
        const std::vector<float> boosted = run (*booster, sine (0.001, w, 96000), 1);

        auto direct = std::make_unique<TransistorStage>();
        direct->prepare (4.0 * 48000.0);
        const std::vector<float> fine = sine (0.001 * 0.8892206, w / 4.0, 4 * 96000);
        std::vector<float> model (96000);
        for (size_t n = 0; n < fine.size(); ++n)
        {
            const float r = direct->step (fine[n], 1);
            if (n % 4 == 0)
                model[n / 4] = -r * 0.22114782f * 0.31622776f;
        }

        const std::complex<double> ratio = toneAmplitude (boosted, w, 4800) / toneAmplitude (model, w, 4800);
        const double delaySamples = -std::arg (ratio) / (2.0 * pi * w);
        EXPECT_NEAR (delaySamples, 39.75, 0.01) << hz << " Hz";
        EXPECT_NEAR (20.0 * std::log10 (std::abs (ratio)), 0.0, 0.03) << hz << " Hz";
    }
}

TEST (BoosterStage, SilenceAfterPrepareAndResetIsBelowOnePicoUnit)
{
    for (int mode : { 0, 1, 2 })
    {
        auto b = preparedBooster();
        for (float v : run (*b, std::vector<float> (48000, 0.0f), mode))
            ASSERT_LT (std::fabs (v), 1.0e-12f) << "after prepare, mode " << mode;

        run (*b, noise (4800, 99u, 0.8f), mode);
        b->reset();
        for (float v : run (*b, std::vector<float> (48000, 0.0f), mode))
            ASSERT_LT (std::fabs (v), 1.0e-12f) << "after reset, mode " << mode;
    }
}

// Once the mix has faded out the booster hands back its input bit for bit, whatever the input
// gain, including samples it would otherwise refuse.
TEST (BoosterStage, BypassIsBitExactOnceFadedOut)
{
    for (float gain : { 1.0e-3f, 1.0f, 10.0f })
    {
        auto b = preparedBooster();
        b->inputGain.retarget (gain);
        b->mix.retarget (0.0f);
        run (*b, noise (480, 5u, 0.5f), 2);
        ASSERT_EQ (b->mix.current, 0.0f);

        std::vector<float> x = noise (4800, 17u, 1.0f);
        x[100] = std::numeric_limits<float>::infinity();
        x[200] = 3.0e38f;
        const std::vector<float> y = run (*b, x, 2);
        for (size_t n = 0; n < x.size(); ++n)
            ASSERT_EQ (std::memcmp (&x[n], &y[n], sizeof (float)), 0) << "sample " << n;
        EXPECT_TRUE (std::isnan (b->process (std::numeric_limits<float>::quiet_NaN(), 2)));
    }
}

// During the fade the output is the ramp-weighted sum of wet and dry, the wet part coming from
// a model that keeps running; after the fade-out the model is frozen and resumes on return.
TEST (BoosterStage, FadeWeightsWetAndDryAndFreezesTheModel)
{
    auto fading = preparedBooster();
    auto alwaysOn = preparedBooster();
    const std::vector<float> x = noise (2400, 3u, 0.2f);

    fading->mix.retarget (0.0f);
    for (size_t n = 0; n < 480; ++n)
    {
        const float wet = alwaysOn->process (x[n], 1);
        const float y = fading->process (x[n], 1);
        const float m = fading->mix.current;
        ASSERT_EQ (y, (wet - x[n]) * m + x[n]) << "sample " << n;
    }
    ASSERT_EQ (fading->mix.current, 0.0f);

    // The last call of the fade already found the mix at 0, so the model heard x[0..478] only;
    // while bypassed it hears nothing more.
    for (size_t n = 480; n < 1440; ++n)
        fading->process (x[n], 1);
    fading->mix.retarget (1.0f);
    auto resumed = preparedBooster();
    for (size_t n = 0; n < 479; ++n)
        resumed->process (x[n], 1);
    for (size_t n = 1440; n < 1920; ++n)
    {
        const float wet = resumed->process (x[n], 1);
        const float y = fading->process (x[n], 1);
        const float m = fading->mix.current;
        ASSERT_EQ (y, (wet - x[n]) * m + x[n]) << "sample " << n;
    }
}

// Non-finite or absurdly large input never poisons the model: every output stays finite, and
// once ordinary input returns the booster settles back to quiet.
TEST (BoosterStage, NonFiniteInputRecoversToQuiet)
{
    for (int mode : { 0, 1, 2 })
    {
        auto b = preparedBooster();
        b->inputGain.restAt (10.0f);
        std::vector<float> x = noise (2000, 11u, 0.3f);
        x[300] = std::numeric_limits<float>::quiet_NaN();
        x[301] = std::numeric_limits<float>::infinity();
        x[302] = -std::numeric_limits<float>::infinity();
        for (size_t n = 500; n < 700; ++n)
            x[n] = (n % 2 == 0 ? 1.0f : -1.0f) * 3.0e38f;
        x.resize (x.size() + 3 * 48000, 0.0f);

        const std::vector<float> y = run (*b, x, mode);
        for (size_t n = 0; n < y.size(); ++n)
            ASSERT_TRUE (std::isfinite (y[n])) << "mode " << mode << " sample " << n;
        for (size_t n = y.size() - 4800; n < y.size(); ++n)
            ASSERT_LT (std::fabs (y[n]), 1.0e-6f) << "mode " << mode << " sample " << n;
    }
}

// The engine steps both channels together over runs of frames; each must come out bit for bit as
// if run alone, whatever the run length, also while only one of them fades out and back and while
// one receives non-finite input.
TEST (BoosterStage, PairGivesEachChannelItsOwnResult)
{
    for (uint32_t runLength : { 1u, 7u, 16u, 45u })
        for (int mode : { 0, 1, 2 })
        {
            auto pairL = preparedBooster();
            auto pairR = preparedBooster();
            auto aloneL = preparedBooster();
            auto aloneR = preparedBooster();
            for (auto* b : { pairR.get(), aloneR.get() })
                b->inputGain.restAt (4.0f);

            const std::vector<float> xl = noise (4000, 23u, 0.3f);
            std::vector<float> xr = noise (4000, 29u, 0.05f);
            xr[700] = std::numeric_limits<float>::quiet_NaN();
            xr[701] = -std::numeric_limits<float>::infinity();

            for (size_t start = 0; start < xl.size(); start += runLength)
            {
                const size_t count = std::min<size_t> (runLength, xl.size() - start);
                for (size_t fadeAt : { size_t { 1000 }, size_t { 2500 } })
                    if (start <= fadeAt && fadeAt < start + count)
                        for (auto* b : { pairR.get(), aloneR.get() })
                            b->mix.retarget (fadeAt == 1000 ? 0.0f : 1.0f);

                std::vector<float> l (xl.begin() + static_cast<std::ptrdiff_t> (start),
                                      xl.begin() + static_cast<std::ptrdiff_t> (start + count));
                std::vector<float> r (xr.begin() + static_cast<std::ptrdiff_t> (start),
                                      xr.begin() + static_cast<std::ptrdiff_t> (start + count));
                BoosterStage::processPairRun (*pairL, *pairR, l.data(), r.data(), static_cast<uint32_t> (count), mode);
                for (size_t k = 0; k < count; ++k)
                {
                    const float expectedL = aloneL->process (xl[start + k], mode);
                    const float expectedR = aloneR->process (xr[start + k], mode);
                    ASSERT_EQ (std::memcmp (&l[k], &expectedL, sizeof (float)), 0)
                        << "run " << runLength << " mode " << mode << " sample " << start + k;
                    ASSERT_EQ (std::memcmp (&r[k], &expectedR, sizeof (float)), 0)
                        << "run " << runLength << " mode " << mode << " sample " << start + k;
                }
            }
            EXPECT_EQ (pairR->mix.current, 1.0f);
        }
}

// The loops chosen for this processor agree with the baseline loops to well within the model's
// accuracy; they may differ in the last bits where multiply-adds are fused.
TEST (BoosterStage, ChosenPathAgreesWithBaselinePath)
{
    auto chosenL = preparedBooster();
    auto chosenR = preparedBooster();
    auto baseL = preparedBooster();
    auto baseR = preparedBooster();
    for (auto* b : { baseL.get(), baseR.get() })
        b->modelLoops = kernelsFor<BoosterModelKernels> (InstructionSet::baseline);

    std::vector<float> xl = noise (9600, 31u, 0.5f);
    std::vector<float> xr = noise (9600, 37u, 0.5f);
    std::vector<float> bl = xl;
    std::vector<float> br = xr;
    BoosterStage::processPairRun (*chosenL, *chosenR, xl.data(), xr.data(), static_cast<uint32_t> (xl.size()), 2);
    BoosterStage::processPairRun (*baseL, *baseR, bl.data(), br.data(), static_cast<uint32_t> (bl.size()), 2);
    double peak = 0.0;
    double worst = 0.0;
    for (size_t n = 0; n < xl.size(); ++n)
    {
        peak = std::max (peak, static_cast<double> (std::fabs (bl[n])));
        worst = std::max (worst, static_cast<double> (std::fabs (xl[n] - bl[n])));
        worst = std::max (worst, static_cast<double> (std::fabs (xr[n] - br[n])));
    }
    ASSERT_GT (peak, 0.1);
    EXPECT_LT (worst, 1.0e-5 * peak);
}

} // namespace
} // namespace torvell::test
