#pragma once

#include "oversampling/HalfbandLine.h"
#include "oversampling/HalfbandPairSums.h"

#include <cstring>

namespace torvell
{

// 2x interpolator: zero-stuffing with gain 2 through the 55-tap halfband, in polyphase form.
struct HalfbandUpsampler
{
    // The inputs in time order (HalfbandLine.h); the newest is line[fill - 1].
    float line[halfbandLineSize] = {};
    int fill = halfbandHistory;

    void reset();

    // Where count (at most halfbandRoom) new inputs go; the caller writes them there.
    TORVELL_FORCE_INLINE inline float* append (int count)
    {
        if (halfbandLineIsFull (fill, count))
        {
            moveHistoryToStart (line, fill);
            fill = halfbandHistory;
        }
        float* at = line + fill;
        fill += count;
        return at;
    }

    // One input sample in, two output samples out at twice the rate; `first` precedes `second`.
    TORVELL_FORCE_INLINE inline void process (float x, float& first, float& second)
    {
        *append (1) = x;
        const float* s = line + fill - 1;
        first = 2.0f * halfbandPairSum (s);
        // The odd phase only meets the centre tap 0.5, which the gain of 2 turns into a plain delay.
        second = s[-13];
    }

    // The outputs of the newest count appended inputs: y receives 2 * count samples in time order.
    TORVELL_FORCE_INLINE inline void interpolateNewest (float* y, int count) const;

    // The outputs of the 8 * groups inputs from s on, in time order into y.
    template <int groups>
    static TORVELL_FORCE_INLINE inline void storeOutputs (float* y, const float* s)
    {
        const HalfbandSums<groups> sums = halfbandPairSums<groups> (s);
        for (int g = 0; g < groups; ++g)
        {
            const int m = halfbandLaneCount * g;
            Float8 delayed;
            loadLanes (delayed, s + m - 13);
            storeInterleaved (y + 2 * m, 2.0f * sums.lanes[g], delayed);
        }
    }

    // process over count inputs at once (any count); y receives the 2 * count outputs in time order.
    TORVELL_FORCE_INLINE inline void processRun (const float* x, float* y, int count)
    {
        for (int start = 0; start < count; start += halfbandRoom)
        {
            const int n = count - start < halfbandRoom ? count - start : halfbandRoom;
            std::memcpy (append (n), x + start, static_cast<size_t> (n) * sizeof (float));
            interpolateNewest (y + 2 * start, n);
        }
    }
};

// Inline so that the model loops built for newer instruction sets get their own copy.
TORVELL_FORCE_INLINE inline void HalfbandUpsampler::interpolateNewest (float* y, int count) const
{
    const float* s = line + fill - count;
    const int m = forEachLaneBlock (count, [y, s] (int at, auto groups) TORVELL_FORCE_INLINE {
        storeOutputs<decltype (groups)::value> (y + 2 * at, s + at);
    });
    if (m < count)
    {
        // The last few through one more group of lanes, whose spare lanes read the line's spare places.
        float last[2 * halfbandLaneCount];
        storeOutputs<1> (last, s + m);
        std::memcpy (y + 2 * m, last, static_cast<size_t> (2 * (count - m)) * sizeof (float));
    }
}

} // namespace torvell
