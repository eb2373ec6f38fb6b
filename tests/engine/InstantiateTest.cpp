/*
 * Checks the engine through its LV2 descriptor at the edges of an instance's life: which sample
 * rates it accepts, how the rate sets the length of every ramp and fade in the table, and which
 * calls must leave an instance untouched. The last kind copies the whole instance first and
 * compares it byte by byte afterwards, so a change in any field shows.
 */
#include "EngineFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace torvell
{
namespace
{

TEST (Instantiate, RefusesRatesThatAreNotPositiveAndFinite)
{
    const LV2_Descriptor* d = engineDescriptor();
    // NaN compares false with everything, so a check for rates of zero or below would not stop it;
    // infinity is positive and needs its own refusal.
    for (double rate : { 0.0, -48000.0, std::nan (""), std::numeric_limits<double>::infinity(),
                         -std::numeric_limits<double>::infinity() })
        EXPECT_EQ (d->instantiate (d, rate, nullptr, nullptr), nullptr) << rate;
}

TEST (Instantiate, DescriptorNamesTheEngine)
{
    const LV2_Descriptor* d = engineDescriptor();
    EXPECT_EQ (std::string (d->URI), "https://oskaro.audio/plugins/torvell");
    EXPECT_EQ (d->extension_data ("http://lv2plug.in/ns/ext/state#interface"), nullptr);
}

// Expected lengths in frames, except eqUpdates, which counts updates of 16 frames: 75 of them are
// 1200 frames at 48 kHz. Rounding differs between fields: at 44.1 kHz 15 ms is 661.5 frames, which
// is 661 for cabinetMix but 662 for spatial. At 1 Hz the ramps keep at least one step, while the
// threshold falls to 0.
struct StepCounts
{
    double rate;
    uint32_t shortRamp, longRamp, cabinetMix, eqUpdates, eqFade, modeFade, threshold, cabinetFade, spatial;
};

class StepCountTable : public ::testing::TestWithParam<StepCounts> {};

TEST_P (StepCountTable, MatchesTheRateRules)
{
    const StepCounts c = GetParam();
    test::EngineHarness h (c.rate);
    const EngineInstance& e = h.instance();
    for (const auto& b : e.booster)
    {
        EXPECT_EQ (b.inputGain.steps, c.shortRamp);
        EXPECT_EQ (b.mix.steps, c.shortRamp);
        EXPECT_EQ (b.outputGain.steps, c.longRamp);
    }
    EXPECT_EQ (e.power.steps, c.shortRamp);
    for (const auto& s : e.strip)
    {
        EXPECT_EQ (s.drive.steps, c.longRamp);
        EXPECT_EQ (s.output.steps, c.longRamp);
        EXPECT_EQ (s.age.steps, c.longRamp);
        EXPECT_EQ (s.cabinetMix.steps, c.cabinetMix);
        EXPECT_EQ (s.eq.glideSteps(), c.eqUpdates);
        EXPECT_EQ (s.cabinet.crossfadeLength, c.cabinetFade);
    }
    EXPECT_EQ (e.eqPosition.length, c.eqFade);
    EXPECT_EQ (e.ampMode.length, c.modeFade);
    EXPECT_EQ (e.pendingThreshold, c.threshold);
    EXPECT_EQ (e.spatial.rampSteps, c.spatial);
    EXPECT_EQ (e.strip[0].cabinet.staggerUnit, 0u);
    EXPECT_EQ (e.strip[1].cabinet.staggerUnit, 32u);
}

INSTANTIATE_TEST_SUITE_P (CommonRates, StepCountTable,
                          ::testing::Values (StepCounts { 44100.0, 441, 882, 661, 69, 221, 353, 1102, 1323, 662 },
                                             StepCounts { 48000.0, 480, 960, 720, 75, 240, 384, 1200, 1440, 720 },
                                             StepCounts { 96000.0, 960, 1920, 1440, 150, 480, 768, 2400, 2880, 1440 },
                                             StepCounts { 1.0, 1, 1, 1, 1, 1, 1, 0, 2, 1 }));

TEST (Instantiate, OneHertzStillProcesses)
{
    test::EngineHarness h (1.0);
    auto [l, r] = h.runConstant (16, 0.25f);
    for (float v : l)
        EXPECT_TRUE (std::isfinite (v));
}

TEST (Lifecycle, PortNumbersAboveTheLastAreIgnored)
{
    test::EngineHarness h;
    float value = 0.0f;
    const auto before = std::make_unique<EngineInstance> (h.instance());
    // portCount is the first number past the last port. A pointer stored anywhere in the instance
    // would show in the comparison.
    engineDescriptor()->connect_port (h.raw(), portCount, &value);
    engineDescriptor()->connect_port (h.raw(), 1000, &value);
    EXPECT_EQ (std::memcmp (before.get(), &h.instance(), sizeof (EngineInstance)), 0);
}

TEST (Lifecycle, NullHandleCallsDoNothing)
{
    const LV2_Descriptor* d = engineDescriptor();
    float x = 0.0f;
    d->connect_port (nullptr, portInL, &x);
    d->activate (nullptr);
    d->run (nullptr, 64);
    d->deactivate (nullptr);
    SUCCEED();
}

TEST (Lifecycle, RunWithoutLeftOutputTouchesNothing)
{
    test::EngineHarness h;
    std::vector<float> l (64, 0.5f), r (64, 0.25f);
    h.connectAudio (l, r);
    engineDescriptor()->connect_port (h.raw(), portOutL, nullptr);
    h.control (portOutputDb) = -6.0f;
    // Copied after the port changes, so only the run can make a difference. The new output level
    // is still unread here: a run that took in its controls before noticing the null output would
    // move a ramp target and fail the comparison.
    const auto before = std::make_unique<EngineInstance> (h.instance());
    h.runFrames (64);
    EXPECT_EQ (std::memcmp (before.get(), &h.instance(), sizeof (EngineInstance)), 0);
    EXPECT_EQ (l, std::vector<float> (64, 0.5f));
    EXPECT_EQ (r, std::vector<float> (64, 0.25f));
}

TEST (Lifecycle, CleanupRightAfterInstantiate)
{
    const LV2_Descriptor* d = engineDescriptor();
    LV2_Handle h = d->instantiate (d, 44100.0, nullptr, nullptr);
    ASSERT_NE (h, nullptr);
    d->cleanup (h);
}

} // namespace
} // namespace torvell
