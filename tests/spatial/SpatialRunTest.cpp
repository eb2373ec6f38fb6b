#include "SpatialTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace torvell::test
{
namespace
{

// Run lengths taken in turn: single frames, lengths that straddle the steps at samples 8, 16
// and 32 from every phase (with empty runs between), and runs of many blocks.
const std::vector<std::vector<uint32_t>> runPatterns = { { 1 }, { 16 }, { 5, 27, 0, 13, 64, 3 }, { 300 } };

// Switched on for the first third of the stream, off for 300 frames (within the fade), on again,
// then off for good: every state of the wet ramp falls inside runs of some pattern.
bool onAt (size_t frame, size_t length)
{
    return frame < length / 3 || (frame >= length / 3 + 300 && frame < 2 * length / 3);
}

// The stream in runs of the given lengths, each run starting with setOn; processRun on the runs
// when asked, otherwise process frame by frame within them.
void runInPieces (SpatialStereo& s, std::vector<float>& left, std::vector<float>& right,
                  const std::vector<uint32_t>& lengths, bool wholeRuns, bool toggle)
{
    for (size_t i = 0, p = 0; i < left.size(); ++p)
    {
        const auto n = static_cast<uint32_t> (std::min<size_t> (lengths[p % lengths.size()], left.size() - i));
        s.setOn (! toggle || onAt (i, left.size()));
        if (wholeRuns)
            s.processRun (left.data() + i, right.data() + i, n);
        else
            for (uint32_t k = 0; k < n; ++k)
                s.process (left[i + k], right[i + k]);
        i += n;
    }
}

TEST (SpatialRuns, RunsOfAnyLengthAddTheDirectConvolutionOfTheSum)
{
    constexpr size_t length = 12288;
    const std::vector<float> inL = randomSignal (length, 41), inR = randomSignal (length, 42, 0.5f);
    const std::vector<double> expected[2] = { directAmbience (inL, inR, 0), directAmbience (inL, inR, 1) };
    for (const auto& lengths : runPatterns)
    {
        auto s = settledSpatial();
        std::vector<float> l = inL, r = inR;
        runInPieces (*s, l, r, lengths, true, false);
        for (int side = 0; side < 2; ++side)
        {
            const auto& in = side == 0 ? inL : inR;
            const auto& out = side == 0 ? l : r;
            double worst = 0.0, level = 0.0;
            for (size_t t = 0; t < length; ++t)
            {
                worst = std::max (worst, std::fabs (double (out[t]) - in[t] - expected[side][t]));
                level = std::max (level, std::fabs (expected[side][t]));
            }
            EXPECT_LT (worst, 1.0e-5 * level) << "first run " << lengths[0] << ", side " << side;
        }
    }
}

TEST (SpatialRuns, RunsThroughSwitchingAndFadesGiveTheFrameByFrameOutput)
{
    constexpr size_t length = 9000;
    const std::vector<float> inL = randomSignal (length, 43), inR = randomSignal (length, 44);
    for (const auto& lengths : runPatterns)
    {
        auto runs = std::make_unique<SpatialStereo>();
        auto frames = std::make_unique<SpatialStereo>();
        runs->prepare (48000.0);
        frames->prepare (48000.0);
        std::vector<float> l = inL, r = inR, expectedL = inL, expectedR = inR;
        runInPieces (*runs, l, r, lengths, true, true);
        runInPieces (*frames, expectedL, expectedR, lengths, false, true);
        EXPECT_EQ (l, expectedL) << "first run " << lengths[0];
        EXPECT_EQ (r, expectedR) << "first run " << lengths[0];
        EXPECT_EQ (runs->blockIndex, frames->blockIndex);
        EXPECT_EQ (runs->wet, 0.0f);
    }
}

} // namespace
} // namespace torvell::test
