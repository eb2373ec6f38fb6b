#include "EngineFixture.h"
#include "eq/FourBandEq.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>

namespace torvell
{
namespace
{

// Booster, amplifier, cabinet and spatial stereo out, so once their fades end the equaliser is
// the only thing between input and output at any position.
void neutralChain (test::EngineHarness& h, float eqPosition)
{
    h.control (portBoosterOn) = 0.0f;
    h.control (portAc30On) = 0.0f;
    h.control (portSpeakerOn) = 0.0f;
    h.control (portSpatialStereo) = 0.0f;
    h.control (portEqPosition) = eqPosition;
}

std::vector<float> impulseAt (size_t length, size_t at)
{
    std::vector<float> v (length, 0.0f);
    v[at] = 1.0f;
    return v;
}

// The low shelf's gain at DC is the full shelf gain: the sum of the impulse response.
double sumFrom (const std::vector<float>& v, size_t from)
{
    double sum = 0.0;
    for (size_t i = from; i < v.size(); ++i)
        sum += static_cast<double> (v[i]);
    return sum;
}

// The very first block takes its settings at once: by frame 800 (the other stages' fades over,
// a glide from 0 dB would still be two-thirds through) the shelf already gives the full +6 dB.
TEST (EqInChain, FirstBlockHasTheShelfAtTargetFromTheStart)
{
    test::EngineHarness h;
    neutralChain (h, 1.0f);
    h.control (portEqLowGainDb) = 6.0f;

    std::vector<float> l = impulseAt (4800, 800), r = l;
    h.run (l, r);

    const FourBandEq& eq = h.instance().strip[0].eq;
    EXPECT_EQ (eq.glideCountdown(), 0u);
    EXPECT_EQ (eq.currentParams()[EqParams::lowGain], 6.0f);
    EXPECT_NEAR (sumFrom (l, 800), std::pow (10.0, 6.0 / 20.0), 1.0e-5);
    EXPECT_NEAR (sumFrom (r, 800), std::pow (10.0, 6.0 / 20.0), 1.0e-5);
}

// 0 -> +6 dB later on: held by the deferred-increase policy until 1216 frames are pending (the
// 19th 64-frame block), then 75 updates of 16 frames, landing exactly on 6 dB.
TEST (EqInChain, LaterRiseGlidesOverSeventyFiveUpdatesOnceReleased)
{
    test::EngineHarness h;
    neutralChain (h, 1.0f);
    std::vector<float> l (1024, 0.0f), r = l;
    h.run (l, r);

    h.control (portEqLowGainDb) = 6.0f;
    const FourBandEq& eq = h.instance().strip[0].eq;
    int blocks = 0;
    while (eq.targetGain (EqParams::lowGain) != 6.0f && blocks < 40)
    {
        std::vector<float> bl (64, 0.0f), br = bl;
        h.run (bl, br);
        ++blocks;
    }
    ASSERT_EQ (blocks, 19);
    EXPECT_EQ (eq.glideCountdown(), 75u - 4u) << "four updates fall inside the release block";

    int updates = 4;
    while (eq.glideCountdown() != 0 && updates < 200)
    {
        std::vector<float> bl (16, 0.0f), br = bl;
        h.run (bl, br);
        ++updates;
        if (eq.glideCountdown() != 0)
        {
            EXPECT_NEAR (eq.currentParams()[EqParams::lowGain], 0.08 * updates, 1.0e-4);
        }
    }
    EXPECT_EQ (updates, 75);
    EXPECT_EQ (eq.currentParams()[EqParams::lowGain], 6.0f);
    EXPECT_EQ (h.instance().strip[1].eq.currentParams()[EqParams::lowGain], 6.0f);

    l = impulseAt (4800, 0);
    r = l;
    h.run (l, r);
    EXPECT_NEAR (sumFrom (l, 0), std::pow (10.0, 6.0 / 20.0), 1.0e-5);
}

struct PositionChange
{
    float from;
    float to;
};

// On a position change the equalisers restart from silence at the switch frame and then sit at the
// new position; at position 0 they are out of the chain and the output is the input.
TEST (EqInChain, PositionChangeClearsHistoriesAtTheSwitchFrameAndMovesTheEq)
{
    const PositionChange cases[] = { { 3.0f, 1.0f }, { 1.0f, 2.0f }, { 2.0f, 3.0f }, { 3.0f, 0.0f }, { 0.0f, 2.0f } };
    std::mt19937 rng (11);
    std::uniform_real_distribution<float> dist (-0.5f, 0.5f);

    for (const PositionChange& c : cases)
    {
        SCOPED_TRACE (::testing::Message() << c.from << " -> " << c.to);
        test::EngineHarness h;
        neutralChain (h, c.from);
        h.control (portEqLowGainDb) = 12.0f;
        h.control (portEqLowMidGainDb) = -6.0f;
        h.control (portEqHighMidGainDb) = 6.0f;
        h.control (portEqHighGainDb) = -12.0f;
        std::vector<float> l (2400), r;
        for (auto& x : l)
            x = dist (rng);
        r = l;
        h.run (l, r);

        EngineInstance& e = h.instance();
        const int to = static_cast<int> (c.to);
        // The same settings on a cleared equaliser: what the engine's should hold after the switch.
        auto reference = std::make_unique<FourBandEq>();
        reference->prepare (48000.0);
        reference->setTargets (e.strip[0].eq.currentParams());
        h.control (portEqPosition) = c.to;

        int switchFrame = -1;
        for (int i = 0; i < 1200; ++i)
        {
            const float x = dist (rng);
            const bool switching = switchFrame < 0;
            std::vector<float> bl { x }, br { x };
            h.run (bl, br);
            if (switching && e.eqPosition.current != to)
                continue;
            if (switching)
                switchFrame = i;

            const float expected = to != 0 ? reference->process (x) : x;
            if (switching)
            {
                for (const ChannelStrip& s : e.strip)
                    for (int k = 0; k < FourBandEq::sectionCount; ++k)
                    {
                        const BiquadSection& got = s.eq.section (k);
                        const BiquadSection& want = reference->section (k);
                        EXPECT_EQ (got.x1, want.x1);
                        EXPECT_EQ (got.x2, want.x2);
                        EXPECT_EQ (got.y1, want.y1);
                        EXPECT_EQ (got.y2, want.y2);
                    }
            }
            if (i >= switchFrame + 240)
            {
                ASSERT_NEAR (bl[0], expected, 1.0e-6f) << "frame " << i;
                ASSERT_NEAR (br[0], expected, 1.0e-6f) << "frame " << i;
            }
        }
        EXPECT_EQ (switchFrame, 239);
    }
}

} // namespace
} // namespace torvell
