#pragma once

#include "isa/Kernels.h"

#include <cstddef>
#include <vector>

namespace torvell::test
{

// The run forms against the per-sample forms, bit for bit: both add each output's taps in the same
// order, so any difference is a fault in a run's bookkeeping (the history carried from run to run,
// the line moving back to its start, the last lanes of a run that fills no whole group).
struct Streams
{
    explicit Streams (std::size_t frames) : up (2 * frames), down (frames / 2), model (4 * frames), host (frames) {}

    std::vector<float> up;    // one interpolator
    std::vector<float> down;  // one decimator, fed the input as pairs
    std::vector<float> model; // the 4x round trip's model-rate samples
    std::vector<float> host;  // and its results, after a memoryless curve at the model rate
};

} // namespace torvell::test

namespace torvell
{

// Both forms of the filters, built once per instruction set as the model loops are
// (RunFormKernels.cpp): sample by sample, and in runs whose lengths cycle through `runs`.
struct RunFormKernels
{
    void (*perSample) (const float* x, int frames, test::Streams& s);
    void (*inRuns) (const float* x, int frames, const std::vector<int>& runs, test::Streams& s);
    // Two channels raised in runs, through the curve, and brought down from each channel's own
    // results (viaChannels) and from the same results held as pairs (viaPairs), left and right
    // interleaved in both.
    void (*bothDownsamplings) (const float* xl, const float* xr, int frames, const std::vector<int>& runs,
                               std::vector<float>& viaChannels, std::vector<float>& viaPairs);
};

TORVELL_KERNEL_TABLES (RunFormKernels)

// The forms are tested as each set's build compiles them, AVX-512's too.
template <>
inline constexpr bool avx512BuildServes<RunFormKernels> = true;

} // namespace torvell
