#pragma once

#include "convolution/ComplexSpectrum.h"
#include "convolution/FoldedFft.h"

#include <cstdint>

namespace torvell
{

// Block size of the spatial convolver: the short stage's partition and the unit of every schedule.
constexpr uint32_t spatialBlock = 32;

// Slice table of a stage: sliceStart[j] is the first work unit of slice j, sliceStart[slices] = units.
// A unit joins a slice when its weight's midpoint falls within that slice's share of the total;
// the last slice takes whatever is left.
void computeSliceTable (const double* weights, uint32_t units, uint32_t slices, uint64_t* sliceStart);

// One frequency-domain stage of the spatial convolver: P partitions of B samples of both
// responses, fed by the mono sum in groups of B, its work cut into U weighted units run in S
// slices, one slice per 32-sample block. The output of a group becomes audible 32 S samples after
// the group completes, so the stage's partitions start at response sample B + 32 S.
template <uint32_t B, uint32_t P, uint32_t U, uint32_t S>
struct SpatialStage
{
    static_assert (U == 15 + P, "units: input transform (5), products (P), two inverse transforms (10)");
    static_assert (spatialBlock * S < B && B % spatialBlock == 0, "output must be due within one group");

    static constexpr uint32_t size = B;
    static constexpr uint32_t partitionCount = P;
    static constexpr uint32_t unitCount = U;
    static constexpr uint32_t sliceCount = S;
    static constexpr uint32_t outputDelay = spatialBlock * S;
    static constexpr uint32_t firstResponseSample = B + outputDelay;

    FoldedFft<B> fft {};
    ComplexSpectrum<B> partitions[2][P] {};
    ComplexSpectrum<B> ring[P] {};
    float groups[2 * B] {}; // groupPrevious (first B), then groupCurrent, as one frame
    ComplexSpectrum<B> work[2] {};
    float out[2][2][B] {}; // [buffer][channel]; buffer activeOut is being read
    uint64_t groupPos {};
    uint64_t ringIndex {};
    uint64_t activeOut {};
    uint64_t step {};
    uint8_t pending {};
    uint64_t sliceStart[S + 1] {};
    double weights[U] {};

    // Tables, partition spectra of both responses (each responseLength long, used times gain),
    // weights and slice table. Leaves the signal state cleared.
    void prepare (const float* responseLeft, const float* responseRight, uint32_t responseLength, double gain);

    void reset();

    // Full-block bookkeeping: takes 32 input samples into the group; makes the finished output
    // audible and starts a new cycle at their fixed positions.
    void collect (const float* block);

    // The next slice of the running cycle (call only while pending).
    void runSlice();

    // The 32 output samples of channel c due in the block that starts now (after collect).
    const float* dueSegment (uint32_t c) const
    {
        return out[activeOut][c] + (groupPos + B - outputDelay) % B;
    }

    void runUnit (uint32_t unit);
};

using SpatialMidStage = SpatialStage<256, 6, 21, 4>;
using SpatialLongStage = SpatialStage<1024, 4, 19, 28>;

} // namespace torvell
