#include "isa/InstructionSet.h"
#include "oversampling/Oversampler4x.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace torvell::test
{
namespace
{

// The run forms against the per-sample forms, bit for bit: both add each output's taps in the same
// order, so any difference is a fault in a run's bookkeeping (the history carried from run to run,
// the line moving back to its start, the last lanes of a run that fills no whole group).
struct Streams
{
    explicit Streams (size_t frames) : up (2 * frames), down (frames / 2), model (4 * frames), host (frames) {}

    std::vector<float> up;    // one interpolator
    std::vector<float> down;  // one decimator, fed the input as pairs
    std::vector<float> model; // the 4x round trip's model-rate samples
    std::vector<float> host;  // and its results, after a memoryless curve at the model rate
};

float curve (float v) { return v - 0.25f * v * v * v; }

// Each helper is built twice below, for the baseline and for the AVX2 path, as the model loops are.
inline __attribute__ ((always_inline)) void perSample (const float* x, int frames, Streams& s)
{
    HalfbandUpsampler up;
    HalfbandDownsampler down;
    Oversampler4x os;
    for (int n = 0; n < frames; ++n)
    {
        up.process (x[n], s.up[2 * static_cast<size_t> (n)], s.up[2 * static_cast<size_t> (n) + 1]);
        if (n % 2 == 1)
            s.down[static_cast<size_t> (n / 2)] = down.process (x[n - 1], x[n]);
        float* q = s.model.data() + 4 * n;
        os.upsample (x[n], q);
        float r[4];
        for (int i = 0; i < 4; ++i)
            r[i] = curve (q[i]);
        s.host[static_cast<size_t> (n)] = os.downsample (r);
    }
}

// The same in runs whose lengths cycle through `runs`.
inline __attribute__ ((always_inline)) void inRuns (const float* x, int frames, const std::vector<int>& runs, Streams& s)
{
    HalfbandUpsampler up;
    HalfbandDownsampler down;
    Oversampler4x os;
    size_t next = 0;
    for (int start = 0; start < frames;)
    {
        const int n = std::min (runs[next++ % runs.size()], frames - start);
        up.processRun (x + start, s.up.data() + 2 * start, n);
        float* q = s.model.data() + 4 * start;
        os.upsampleRun (x + start, q, n);
        float r[4 * 1000];
        for (int i = 0; i < 4 * n; ++i)
            r[i] = curve (q[i]);
        os.downsampleRun (r, s.host.data() + start, n);
        start += n;
    }
    for (int start = 0; start < frames / 2;)
    {
        const int n = std::min (runs[next++ % runs.size()], frames / 2 - start);
        down.processRun (x + 2 * start, s.down.data() + start, n);
        start += n;
    }
}

void perSampleBaseline (const float* x, int frames, Streams& s) { perSample (x, frames, s); }
void inRunsBaseline (const float* x, int frames, const std::vector<int>& runs, Streams& s) { inRuns (x, frames, runs, s); }

#if TORVELL_HAS_AVX2_PATH
TORVELL_AVX2_FMA void perSampleAvx2Fma (const float* x, int frames, Streams& s) { perSample (x, frames, s); }
TORVELL_AVX2_FMA void inRunsAvx2Fma (const float* x, int frames, const std::vector<int>& runs, Streams& s)
{
    inRuns (x, frames, runs, s);
}
#endif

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

class RunForm : public ::testing::TestWithParam<bool>
{
protected:
    bool avx2() const { return GetParam(); }

    void SetUp() override
    {
        if (avx2() && (! TORVELL_HAS_AVX2_PATH || chosenInstructionSet() != InstructionSet::avx2Fma))
            GTEST_SKIP() << "no AVX2 path here";
    }
};

TEST_P (RunForm, EqualsPerSampleFormBitForBit)
{
    constexpr int frames = 2500;
    const std::vector<float> x = testSignal (frames);
    Streams reference (frames);
#if TORVELL_HAS_AVX2_PATH
    (avx2() ? perSampleAvx2Fma : perSampleBaseline) (x.data(), frames, reference);
#else
    perSampleBaseline (x.data(), frames, reference);
#endif

    // Run lengths around the lanes' groups (8, 16, 32) and the line's room (64), and mixed ones
    // with empty runs, so the line moves back at many different fills.
    const std::vector<std::vector<int>> runPatterns = {
        { 1 }, { 2 }, { 15 }, { 16 }, { 17 }, { 31 }, { 32 }, { 33 }, { 128 }, { 1000 }, { 0, 5 }, { 7, 64, 65, 0, 3, 9 },
    };
    for (const std::vector<int>& runs : runPatterns)
    {
        Streams s (frames);
#if TORVELL_HAS_AVX2_PATH
        (avx2() ? inRunsAvx2Fma : inRunsBaseline) (x.data(), frames, runs, s);
#else
        inRunsBaseline (x.data(), frames, runs, s);
#endif
        EXPECT_TRUE (sameBits (s.up, reference.up)) << "interpolator, runs from " << runs[0];
        EXPECT_TRUE (sameBits (s.down, reference.down)) << "decimator, runs from " << runs[0];
        EXPECT_TRUE (sameBits (s.model, reference.model)) << "4x up, runs from " << runs[0];
        EXPECT_TRUE (sameBits (s.host, reference.host)) << "4x down, runs from " << runs[0];
    }
}

INSTANTIATE_TEST_SUITE_P (Paths, RunForm, ::testing::Values (false, true),
                          [] (const ::testing::TestParamInfo<bool>& param) { return param.param ? "avx2Fma" : "baseline"; });

} // namespace
} // namespace torvell::test
