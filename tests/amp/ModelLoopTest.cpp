#include "AmpStageFixture.h"
#include "RandomSignal.h"

#include "MaxRunFrames.h"
#include "isa/InstructionSet.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <limits>

namespace torvell::test
{
namespace
{

// The model loop as the equations read: each channel on its own, one model-rate step after the
// other, between the same oversamplers the engine's loop uses.
void stepEachChannelAlone (AmpModel& left, AmpModel& right, const float* xL, const float* xR, const float* ageL,
                           const float* ageR, float* yL, float* yR, int count)
{
    const struct
    {
        AmpModel& model;
        const float* x;
        const float* age;
        float* y;
    } channels[] = { { left, xL, ageL, yL }, { right, xR, ageR, yR } };
    for (const auto& c : channels)
    {
        float up[4 * maxRunFrames];
        float out[4 * maxRunFrames];
        c.model.oversampler.upsampleRun (c.x, up, count);
        for (int k = 0; k < count; ++k)
        {
            const float n = c.age[k] * ampCrossoverSlopePerAge;
            for (int i = 4 * k; i < 4 * k + 4; ++i)
                out[i] = c.model.step (up[i], n, 1.0f / n);
        }
        c.model.oversampler.downsampleRun (out, c.y, count);
    }
}

// The engine's model loop steps the two channels' couplings side by side in lanes and its output
// stage in passes. Through the same stage, fed runs of every length with drive and age ramps
// moving (both channels' ages together, and later one alone), the stereo-drive flag flipping, a mode fade and non-finite bursts on one channel, it must
// give what the channels stepped alone give: bit for bit on the baseline path, where the arithmetic
// is the same, and close where the loop fuses multiply-adds and the steps alone do not.
TEST (ModelLoop, GivesWhatEachChannelSteppedAloneGives)
{
    const bool sameArithmetic = chosenInstructionSet() == InstructionSet::baseline;
    for (uint32_t runLength : { 1u, 3u, 16u, 45u })
    {
        AmpStagePair paired;
        AmpStagePair alone;
        alone.leftModel->modelRun = stepEachChannelAlone;

        const size_t frames = 6000;
        std::vector<float> inL = randomSignal (frames, 11u, 0.6f);
        std::vector<float> inR = randomSignal (frames, 12u, 0.05f);
        for (size_t i = 0; i < 2000; ++i)
            inL[i] *= 8.0f;    // hard enough to swing the input coupling's corner
        for (size_t i : { 900u, 901u, 2600u, 4100u })
            inR[i] = i % 2 == 0 ? std::numeric_limits<float>::quiet_NaN() : -std::numeric_limits<float>::infinity();
        std::vector<bool> stereoDrive (frames, true);
        std::vector<float> modeFade (frames, 1.0f);
        for (size_t i = 3000; i < 3400; ++i)
        {
            stereoDrive[i] = false;
            modeFade[i] = static_cast<float> (i - 3000) / 400.0f;
        }

        // One run of frames through a pair's stage, in place.
        auto runStage = [&] (AmpStagePair& amp, size_t start, uint32_t count, std::vector<float>& l,
                             std::vector<float>& r)
        {
            if (start <= 1500 && 1500 < start + count)
            {
                amp.driveL.retarget (0.25f);
                amp.driveR.retarget (6.0f);
                amp.ageL.retarget (0.1f);
                amp.ageR.retarget (0.6f);
            }
            // Later one channel's age moves while the other's is held.
            if (start <= 2200 && 2200 < start + count)
                amp.ageR.retarget (0.9f);
            bool flags[64];
            for (uint32_t k = 0; k < count; ++k)
                flags[k] = stereoDrive[start + k];
            l.assign (inL.begin() + long (start), inL.begin() + long (start + count));
            r.assign (inR.begin() + long (start), inR.begin() + long (start + count));
            runAmpChannelsRun ({ *amp.leftModel, amp.driveL, amp.ageL }, { *amp.rightModel, amp.driveR, amp.ageR },
                               l.data(), r.data(), count, true, flags, modeFade.data() + start);
        };

        float worst = 0.0f;
        for (size_t start = 0; start < frames; start += runLength)
        {
            const uint32_t count = static_cast<uint32_t> (std::min<size_t> (runLength, frames - start));
            std::vector<float> pairedL, pairedR, aloneL, aloneR;
            runStage (paired, start, count, pairedL, pairedR);
            runStage (alone, start, count, aloneL, aloneR);
            for (uint32_t k = 0; k < count; ++k)
                for (const auto& [got, expected] : { std::pair { pairedL[k], aloneL[k] }, std::pair { pairedR[k], aloneR[k] } })
                {
                    ASSERT_TRUE (std::isfinite (got)) << "run " << runLength << " frame " << start + k;
                    if (sameArithmetic)
                    {
                        ASSERT_EQ (std::memcmp (&got, &expected, sizeof (float)), 0)
                            << "run " << runLength << " frame " << start + k << ": " << got << " against " << expected;
                    }
                    worst = std::max (worst, std::fabs (got - expected));
                }
        }
        // Fused rounding, carried by the slow poles and the hard-driven stretch, stays under a
        // thousandth; a channel or sample mixed up would be far above it.
        EXPECT_LT (worst, 1.0e-3f) << "run " << runLength;
    }
}

} // namespace
} // namespace torvell::test
