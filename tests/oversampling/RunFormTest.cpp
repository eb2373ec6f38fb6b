#include "OnEachPath.h"
#include "RunFormKernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace torvell::test
{
namespace
{

std::vector<float> testSignal (int frames)
{
    std::vector<float> x (static_cast<size_t> (frames));
    uint32_t seed = 2024u;
    for (float& v : x)
    {
        seed = seed * 1664525u + 1013904223u;
        v = static_cast<float> (seed >> 8) / 8388608.0f - 1.0f;
    }
    return x;
}

bool sameBits (const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::memcmp (a.data(), b.data(), a.size() * sizeof (float)) == 0;
}

using RunForm = OnEachPath;

TEST_P (RunForm, EqualsPerSampleFormBitForBit)
{
    constexpr int frames = 2500;
    const std::vector<float> x = testSignal (frames);
    Streams reference (frames);
    const RunFormKernels& kernels = kernelsFor<RunFormKernels> (GetParam());
    kernels.perSample (x.data(), frames, reference);

    // Run lengths around the lanes' groups (8, 16, 32) and the line's room (64), and mixed ones
    // with empty runs, so the line moves back at many different fills.
    const std::vector<std::vector<int>> runPatterns = {
        { 1 }, { 2 }, { 15 }, { 16 }, { 17 }, { 31 }, { 32 }, { 33 }, { 128 }, { 1000 }, { 0, 5 }, { 7, 64, 65, 0, 3, 9 },
    };
    for (const std::vector<int>& runs : runPatterns)
    {
        Streams s (frames);
        kernels.inRuns (x.data(), frames, runs, s);
        EXPECT_TRUE (sameBits (s.up, reference.up)) << "interpolator, runs from " << runs[0];
        EXPECT_TRUE (sameBits (s.down, reference.down)) << "decimator, runs from " << runs[0];
        EXPECT_TRUE (sameBits (s.model, reference.model)) << "4x up, runs from " << runs[0];
        EXPECT_TRUE (sameBits (s.host, reference.host)) << "4x down, runs from " << runs[0];
    }
}

// A model stepping both channels in lanes hands its results over as pairs, which the decimators
// take straight into their lines: the same bits as each channel's own results, for runs shorter
// than a group of lanes up to runs the filters cut into several chunks.
TEST_P (RunForm, PairedResultsDecimateAsEachChannelsOwn)
{
    constexpr int frames = 2500;
    const std::vector<float> xl = testSignal (frames);
    std::vector<float> xr = testSignal (frames + 7);
    xr.erase (xr.begin(), xr.begin() + 7);
    const RunFormKernels& kernels = kernelsFor<RunFormKernels> (GetParam());
    const std::vector<std::vector<int>> runPatterns = { { 1 }, { 3 }, { 4 }, { 5 }, { 31 }, { 32 }, { 33 }, { 64 }, { 200 }, { 0, 7, 64, 2 } };
    for (const std::vector<int>& runs : runPatterns)
    {
        std::vector<float> viaChannels (2 * frames);
        std::vector<float> viaPairs (2 * frames);
        kernels.bothDownsamplings (xl.data(), xr.data(), frames, runs, viaChannels, viaPairs);
        EXPECT_TRUE (sameBits (viaPairs, viaChannels)) << "runs from " << runs[0];
    }
}

INSTANTIATE_TEST_SUITE_P (Paths, RunForm, ::testing::ValuesIn (everyInstructionSet), pathNameOf);

} // namespace
} // namespace torvell::test
