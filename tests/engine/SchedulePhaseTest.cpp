#include "EngineFixture.h"
#include "RandomSignal.h"
#include "SchedulePhase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>

namespace torvell
{
namespace
{

// The first eight slots take every 32-sample step of a 256-sample cycle, and the first 32 every
// step of a 1024-sample one: a few instances already spread over the short schedules.
TEST (SchedulePhase, SlotsSpreadOverTheCycle)
{
    for (uint32_t period : { 256u, 1024u })
    {
        std::set<uint32_t> shortCycle, whole;
        for (uint32_t slot = 0; slot < period / 32; ++slot)
        {
            const uint32_t phase = schedulePhase (slot, period);
            ASSERT_EQ (phase % 32, 0u) << "slot " << slot;
            ASSERT_LT (phase, period) << "slot " << slot;
            if (slot < 8)
                shortCycle.insert (phase % 256);
            whole.insert (phase);
        }
        EXPECT_EQ (shortCycle.size(), 8u) << "period " << period;
        EXPECT_EQ (whole.size(), period / 32) << "period " << period;
    }
    EXPECT_EQ (schedulePhase (0, 1024), 0u);
    EXPECT_EQ (schedulePhase (1, 256), 128u) << "the second instance runs half a cycle off";
}

// A new instance takes the lowest slot free, so one alone in a process runs at phase 0 and a slot
// given back at cleanup serves the next instance.
TEST (SchedulePhase, InstancesTakeTheLowestFreeSlot)
{
    auto a = std::make_unique<test::EngineHarness>();
    auto b = std::make_unique<test::EngineHarness>();
    auto c = std::make_unique<test::EngineHarness>();
    const uint32_t slotA = a->instance().scheduleSlot;
    const uint32_t slotB = b->instance().scheduleSlot;
    EXPECT_EQ (slotA, 0u) << "no other instance is alive";
    EXPECT_NE (slotA, slotB);
    EXPECT_NE (slotB, c->instance().scheduleSlot);
    b.reset();
    test::EngineHarness d;
    EXPECT_EQ (d.instance().scheduleSlot, slotB);
    EXPECT_EQ (d.instance().spatial.schedulePhase, schedulePhase (slotB, 1024));
}

struct Rendered
{
    uint32_t slot;
    std::vector<float> left;
    std::vector<float> right;
};

// The cabinets on, a voice switch half-way through, the spatial stereo on or off, noise in: n
// instances alive at once, each at its own phase.
std::vector<Rendered> renderAtPhases (size_t n, bool spatialOn)
{
    const std::vector<float> inL = test::randomSignal (24000, 5, 0.5f);
    const std::vector<float> inR = test::randomSignal (24000, 6, 0.5f);
    std::vector<std::unique_ptr<test::EngineHarness>> instances;
    std::vector<Rendered> out;
    for (size_t k = 0; k < n; ++k)
    {
        instances.push_back (std::make_unique<test::EngineHarness>());
        test::EngineHarness& h = *instances.back();
        h.control (portSpatialStereo) = spatialOn ? 1.0f : 0.0f;
        h.control (portSpeakerVoiceR) = 5.0f;
        h.runConstant (2048, 0.0f); // the first fades, on silence
        Rendered r { h.instance().scheduleSlot, {}, {} };
        std::vector<float> firstL, firstR, secondL, secondR;
        const std::vector<float> headL (inL.begin(), inL.begin() + 12000), headR (inR.begin(), inR.begin() + 12000);
        const std::vector<float> tailL (inL.begin() + 12000, inL.end()), tailR (inR.begin() + 12000, inR.end());
        h.runStream (headL, headR, 64, firstL, firstR);
        h.control (portSpeakerVoiceL) = 3.0f;
        h.runStream (tailL, tailR, 64, secondL, secondR);
        r.left = firstL;
        r.left.insert (r.left.end(), secondL.begin(), secondL.end());
        r.right = firstR;
        r.right.insert (r.right.end(), secondR.begin(), secondR.end());
        out.push_back (std::move (r));
    }
    return out;
}

// A phase moves the spatial stereo's block boundaries against the signal: every response sample
// still meets the same input sample, with no latency, but through other transform frames, so the
// sums are rounded differently. The output is therefore the same at every phase to within float
// rounding (a unit or two in the last place, below -130 dBFS for a signal near full scale), bit for
// bit with the spatial stereo off (the cabinets keep one schedule in every instance), and bit for
// bit between instances at the same phase.
TEST (SchedulePhase, OutputIsTheSameAtEveryPhaseUpToRounding)
{
    const std::vector<Rendered> on = renderAtPhases (10, true);
    float peak = 0.0f;
    for (float v : on[0].left)
        peak = std::max (peak, std::fabs (v));
    ASSERT_GT (peak, 0.1f);
    for (size_t k = 1; k < on.size(); ++k)
    {
        ASSERT_NE (on[k].slot, on[0].slot);
        float worst = 0.0f;
        for (size_t i = 0; i < on[0].left.size(); ++i)
            worst = std::max ({ worst, std::fabs (on[k].left[i] - on[0].left[i]), std::fabs (on[k].right[i] - on[0].right[i]) });
        EXPECT_LT (worst, 1.0e-6f * peak) << "slot " << on[k].slot;
    }

    const std::vector<Rendered> again = renderAtPhases (3, true);
    for (size_t k = 0; k < again.size(); ++k)
    {
        ASSERT_EQ (again[k].slot, on[k].slot) << "the same sequence of instances takes the same slots";
        EXPECT_EQ (again[k].left, on[k].left) << "slot " << on[k].slot;
        EXPECT_EQ (again[k].right, on[k].right) << "slot " << on[k].slot;
    }

    const std::vector<Rendered> off = renderAtPhases (3, false);
    for (size_t k = 1; k < off.size(); ++k)
    {
        EXPECT_EQ (off[k].left, off[0].left) << "slot " << off[k].slot;
        EXPECT_EQ (off[k].right, off[0].right) << "slot " << off[k].slot;
    }
}

} // namespace
} // namespace torvell
