#pragma once

#include "oversampling/HalfbandCoefficients.h"
#include "oversampling/PairRegrouping.h"

#include <type_traits>

namespace torvell
{

// The outer taps' part of one output, where s points at the newest input it reads: the sum over
// k = 0 .. 13 of taps[k] * (s[-k] + s[k - 27]), added to 0 in that order. Every form of the filters
// keeps this order, so a run gives the same bits as sample-by-sample processing.
TORVELL_FORCE_INLINE inline float halfbandPairSum (const float* s)
{
    float sum = 0.0f;
    for (int k = 0; k < halfbandTapCount; ++k)
        sum += halfbandTaps[k] * (s[-k] + s[k - halfbandHistory]);
    return sum;
}

// The same for groups of eight consecutive outputs, s[0] .. s[8 * groups - 1], one per lane, each
// in the same order. Each sum is a chain of 14 dependent additions; several groups side by side
// keep the adders busy while each chain waits on its previous step.
template <int groups>
struct HalfbandSums
{
    Float8 lanes[groups];
};

template <int groups>
TORVELL_FORCE_INLINE inline HalfbandSums<groups> halfbandPairSums (const float* s)
{
    HalfbandSums<groups> sums {};
    for (int k = 0; k < halfbandTapCount; ++k)
        for (int g = 0; g < groups; ++g)
        {
            const float* at = s + halfbandLaneCount * g;
            Float8 newer;
            Float8 older;
            loadLanes (newer, at - k);
            loadLanes (older, at + k - halfbandHistory);
            sums.lanes[g] += halfbandTaps[k] * (newer + older);
        }
    return sums;
}

// Walks count outputs in blocks of four, two and one group of lanes, calling
// block (m, std::integral_constant<int, groups>) for the outputs from m on. Returns where the
// last few (fewer than a group) start.
template <class Block>
TORVELL_FORCE_INLINE inline int forEachLaneBlock (int count, Block&& block)
{
    constexpr int lanes = halfbandLaneCount;
    int m = 0;
    for (; count - m >= 4 * lanes; m += 4 * lanes)
        block (m, std::integral_constant<int, 4> {});
    if (count - m >= 2 * lanes)
    {
        block (m, std::integral_constant<int, 2> {});
        m += 2 * lanes;
    }
    if (count - m >= lanes)
    {
        block (m, std::integral_constant<int, 1> {});
        m += lanes;
    }
    return m;
}

} // namespace torvell
