/*
 * Runs TransistorStage beside a second, plainly written model of the same circuit and requires
 * both to agree sample by sample. The reference takes the input through a coupling capacitor, a
 * shelf, the base current curve and the collector curve, then updates the emitter and output
 * trackers that feed later samples. It shares table data with the engine but has its own
 * interpolation. Other tests check the resting point, saturation under huge drive and the state
 * left by a reset; the stage is prepared with a model rate before it is stepped.
 */
#include "BaseCurrentCurveData.h"
#include "booster/CollectorVoltageCurve.h"
#include "booster/InputResistanceTable.h"
#include "booster/TransistorStage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace torvell::test
{
namespace
{

// Straight double-precision transcription of the circuit step, written apart from the engine:
// tables are read by locating the grid cell from row voltages rather than through shared helpers.
class ReferenceBooster
{
public:
    explicit ReferenceBooster (double modelRate) : fs (modelRate)
    {
        const double capacitance[2] = { 4.7e-9, 4.7e-7 };
        // Stores the one-pole coefficient 1 / (R * C * fs + 1) for every resistance row. step
        // interpolates between these coefficients, not between resistances, and the two would give
        // different values inside a cell.
        for (int v = 0; v < 2; ++v)
            for (int j = 0; j < 64; ++j)
                coupling[v][j] = 1.0 / (InputResistanceTable::rows[j] * capacitance[v] * fs + 1.0);
        collector = outputTracker = collectorVoltage (restCurrent);
        // Starts at the balance point so that silence causes no drift. With the collector at
        // 6.02145 V, (2.97855 / 6800 + 1.61e-6) * 2200 gives about 0.96719 V, the figure checked
        // in RestingPointFigures.
        emitter = restEmitter = (((9.0 - collector) / 6800.0) + restCurrent) * 2200.0;
    }

    double collectorNow() const { return collector; }
    double emitterNow() const { return emitter; }

    // Advances the model by one sample. The order carries the feedback: the coupling coefficient
    // uses the previous input and the old capacitor voltage, and the drive uses the new capacitor
    // voltage but the emitter from the previous sample. Moving an update changes the result.
    float step (float input, int voicing)
    {
        const double u = input;
        const double span = 1.0000000000000009;
        const double poleRate[2] = { 53745.54439327479, 71932.2187074026 };
        const double direct[2] = { 0.38674984688047914, 0.19311909391546944 };
        const double emitterTau[2] = { 0.10339999999999999, 0.22 };
        const double outputTau[2] = { 0.01175, 0.1175 };

        const double k = gridRead (coupling[voicing], 64, -span, 2.0 * span / 63.0, previous - cap);
        cap = cap + k * (u - cap);
        const double drive = (u - cap) - (emitter - restEmitter) * 1.6916666666666669;
        const double pole = std::exp (-poleRate[voicing] / fs);
        shelf = (1.0 - pole) * drive + pole * shelf;
        // The two weights add up to one, so a steady drive passes unchanged once shelf has
        // settled, while a sudden change gets through at first mostly by its direct share.
        const double shaped = (1.0 - direct[voicing]) * shelf + direct[voicing] * drive;
        const double base = baseCurrent (shaped);
        collector = collectorVoltage (base);
        const double target = ((9.0 - collector) / 6800.0 + base) * 2200.0;
        // An implicit one-pole step, stable for any positive rate. At 192000 Hz with voicing 0 the
        // divisor is about 19854, so the emitter closes that fraction of the gap per sample.
        emitter += (target - emitter) / (fs * emitterTau[voicing] + 1.0);
        outputTracker += (collector - outputTracker) / (fs * outputTau[voicing] + 1.0);
        previous = u;
        // Subtracting the slow tracker removes the standing collector voltage, so the output is
        // zero at rest.
        return static_cast<float> (collector - outputTracker) * 0.31622776f;
    }

private:
    static constexpr double restCurrent = 1.6098356218491624e-06;

    // Clamped linear interpolation on rows spaced `step` apart from `origin`.
    static double gridRead (const double* rows, int count, double origin, double step, double at)
    {
        const double p = (at - origin) / step;
        if (p <= 0.0)
            return rows[0];
        // Stops before rows[j + 1] could pass the end. With 64 rows, position 62.25 blends 0.75 of
        // row 62 with 0.25 of row 63, and position 63 returns row 63 directly.
        if (p >= count - 1)
            return rows[count - 1];
        const double cell = std::floor (p);
        const size_t j = static_cast<size_t> (cell);
        return rows[j] * (1.0 - (p - cell)) + rows[j + 1] * (p - cell);
    }

    static double collectorVoltage (double current)
    {
        // The step is the inverse of rows per ampere: 127 steps of it span about 8.465e-5 A, the
        // current at the top end of the base curve.
        return gridRead (CollectorVoltageCurve::rows, 128, -1.0107445013385177e-13, 1.0 / 1500267.2709256986, current);
    }

    static double baseCurrent (double e)
    {
        using namespace resources;
        if (e <= -1.0000000000000009)
            return -1.0107445013385177e-13;
        if (e >= 1.0000000000000009)
            return 8.465158329422161e-05;
        // A table's step is its width divided by its cells, one fewer than its rows: 0.98 V over
        // 137 cells is about 7.15 mV.
        if (e < -0.02)
            return gridRead (baseCurrentFarNegative, 138, -1.0000000000000009, 0.98 / 137.0, e);
        if (e < -0.0015)
            return gridRead (baseCurrentNearNegative, 44, -0.02, 0.0185 / 43.0, e);
        if (e <= 0.0015)
            return gridRead (baseCurrentCentre, 129, -0.0015, 0.003 / 128.0, e);
        if (e <= 0.02)
            return gridRead (baseCurrentNearPositive, 44, 0.0015, 0.0185 / 43.0, e);
        return gridRead (baseCurrentFarPositive, 161, 0.02, 0.98 / 160.0, e);
    }

    double fs;
    double coupling[2][64] {};
    double cap = 0.0, shelf = 0.0, previous = 0.0;
    double collector = 0.0, outputTracker = 0.0, emitter = 0.0, restEmitter = 0.0;
};

TEST (TransistorStage, RestingPointFigures)
{
    TransistorStage t;
    t.prepare (4.0 * 48000.0);
    EXPECT_NEAR (t.vCollector0, 6.02145, 5.0e-6);
    EXPECT_NEAR (t.vEmitter0, 0.96719, 5.0e-6);
    EXPECT_EQ (t.vCollector, t.vCollector0);
    EXPECT_EQ (t.vOutDc, t.vCollector0);
    EXPECT_EQ (t.vEmitter, t.vEmitter0);
    EXPECT_EQ (t.iBase, 1.6098356218491624e-06);
}

// Quiet, moderate and hard-driven signals at two model rates, with the voicing switched mid-way
// as the engine does on a mode change. The loudest swings the input capacitor's voltage tens of
// volts past both ends of its table, where each end's coefficient must hold.
TEST (TransistorStage, MatchesReferenceModel)
{
    const double pi = 3.14159265358979323846;
    for (double rate : { 4.0 * 44100.0, 4.0 * 96000.0 })
    {
        for (double amplitude : { 0.001, 0.1, 0.6, 3.0, 40.0 })
        {
            auto model = std::make_unique<TransistorStage>();
            model->prepare (rate);
            ReferenceBooster reference (rate);
            uint32_t seed = 1u;
            for (int n = 0; n < 40000; ++n)
            {
                // Unsigned overflow wraps by definition, so the sequence repeats exactly on every
                // platform and for every rate and amplitude.
                seed = seed * 1664525u + 1013904223u;
                // The shift leaves 24 bits, so the jitter lies from -1 up to just below 1.
                const double jitter = static_cast<double> (seed >> 8) / 8388608.0 - 1.0;
                const float u = static_cast<float> (amplitude * (std::sin (2.0 * pi * 700.0 * n / rate) + 0.3 * jitter));
                const int voicing = (n / 10000) % 2;
                const float got = model->step (u, voicing);
                const float want = reference.step (u, voicing);
                // Stops at the first mismatch, since both models feed their state back and later
                // differences would say little about the cause.
                ASSERT_NEAR (got, want, 1.0e-6f) << "rate " << rate << " amplitude " << amplitude << " sample " << n;
                ASSERT_NEAR (model->vCollector, reference.collectorNow(), 1.0e-9);
                ASSERT_NEAR (model->vEmitter, reference.emitterNow(), 1.0e-9);
            }
        }
    }
}

// Driven far past both ends of every curve, the collector stays between its saturation limits.
TEST (TransistorStage, HugeDriveSaturates)
{
    TransistorStage t;
    t.prepare (4.0 * 48000.0);
    for (int n = 0; n < 20000; ++n)
    {
        // The polarity flips every 500 samples and the voicing on every sample, so both voicings
        // meet both extremes.
        const float out = t.step ((n / 500) % 2 == 0 ? 1.0e4f : -1.0e4f, n % 2);
        ASSERT_TRUE (std::isfinite (out));
        ASSERT_GE (t.vCollector, 0.9816424651779676);
        ASSERT_LE (t.vCollector, 8.999999999519089);
    }
}

TEST (TransistorStage, ResetReturnsToRestWithEmptyFilters)
{
    TransistorStage t;
    t.prepare (4.0 * 48000.0);
    float q[4];
    for (int n = 0; n < 1000; ++n)
    {
        // The oversampler is fed separately, so that it too holds history for the reset to clear.
        t.oversampler.upsample (0.4f, q);
        t.step (0.4f, 1);
    }
    t.reset();
    EXPECT_EQ (t.vCap, 0.0);
    EXPECT_EQ (t.xPrev, 0.0);
    EXPECT_EQ (t.vCollector, t.vCollector0);
    EXPECT_EQ (t.vEmitter, t.vEmitter0);
    t.oversampler.upsample (0.0f, q);
    for (float v : q)
        EXPECT_EQ (v, 0.0f);
    // An exact zero requires the collector and its output tracker to be back at the same value,
    // which the checks above do not compare directly.
    EXPECT_EQ (t.step (0.0f, 0), 0.0f);
}

} // namespace
} // namespace torvell::test
