#pragma once

#include "oversampling/HalfbandLine.h"
#include "oversampling/HalfbandPairSums.h"

#include <cstring>

namespace torvell
{

// 2x decimator through the 55-tap halfband, in polyphase form. Of each input pair only the
// second sample meets the outer taps; the first only meets the centre tap, 13 pairs later.
struct HalfbandDownsampler
{
    // Each pair's second and first samples in time order (HalfbandLine.h), at the same places;
    // the newest pair is at fill - 1.
    float seconds[halfbandLineSize] = {};
    float firsts[halfbandLineSize] = {};
    int fill = halfbandHistory;

    void reset();

    // Where count (at most halfbandRoom) new pairs go in both lines; the caller writes them there.
    TORVELL_FORCE_INLINE inline int append (int count)
    {
        if (halfbandLineIsFull (fill, count))
        {
            moveHistoryToStart (seconds, fill);
            moveHistoryToStart (firsts, fill);
            fill = halfbandHistory;
        }
        const int at = fill;
        fill += count;
        return at;
    }

    // Two input samples in time order in, one output sample out at half the rate.
    TORVELL_FORCE_INLINE inline float process (float a, float b)
    {
        const int at = append (1);
        firsts[at] = a;
        seconds[at] = b;
        return 0.5f * firsts[at - 13] + halfbandPairSum (seconds + at);
    }

    // count (at most halfbandRoom) new pairs from x, 2 * count samples in time order.
    TORVELL_FORCE_INLINE inline void appendPairs (const float* x, int count)
    {
        const int at = append (count);
        splitPairs (x, firsts + at, seconds + at, count);
    }

    // The outputs of the newest count appended pairs into y.
    TORVELL_FORCE_INLINE inline void decimateNewest (float* y, int count) const;

    // The outputs of the 8 * groups pairs from `at` on into y.
    template <int groups>
    TORVELL_FORCE_INLINE inline void storeOutputs (float* y, int at) const
    {
        const HalfbandSums<groups> sums = halfbandPairSums<groups> (seconds + at);
        for (int g = 0; g < groups; ++g)
        {
            const int m = halfbandLaneCount * g;
            Float8 delayed;
            loadLanes (delayed, firsts + at + m - 13);
            storeLanes (y + m, 0.5f * delayed + sums.lanes[g]);
        }
    }

    // process over count pairs at once (any count): x holds 2 * count inputs in time order, y
    // receives count outputs.
    TORVELL_FORCE_INLINE inline void processRun (const float* x, float* y, int count)
    {
        for (int start = 0; start < count; start += halfbandRoom)
        {
            const int n = count - start < halfbandRoom ? count - start : halfbandRoom;
            appendPairs (x + 2 * start, n);
            decimateNewest (y + start, n);
        }
    }
};

// Inline so that the model loops built for newer instruction sets get their own copy.
TORVELL_FORCE_INLINE inline void HalfbandDownsampler::decimateNewest (float* y, int count) const
{
    const int from = fill - count;
    const int m = forEachLaneBlock (count, [this, y, from] (int at, auto groups) TORVELL_FORCE_INLINE {
        storeOutputs<decltype (groups)::value> (y + at, from + at);
    });
    if (m < count)
    {
        // The last few through one more group of lanes, whose spare lanes read the lines' spare places.
        float last[halfbandLaneCount];
        storeOutputs<1> (last, from + m);
        std::memcpy (y + m, last, static_cast<size_t> (count - m) * sizeof (float));
    }
}

} // namespace torvell
