#pragma once

#include "oversampling/HalfbandCoefficients.h"
#include "oversampling/HalfbandLanes.h"

namespace torvell
{

// The outer taps' part of one output, where s points at the newest input it reads: the sum over
// k = 0 .. 13 of taps[k] * (s[-k] + s[k - 27]), added to 0 in that order. Every form of the filters
// keeps this order, so a run gives the same bits as sample-by-sample processing.
inline float halfbandPairSum (const float* s)
{
    float sum = 0.0f;
    for (int k = 0; k < halfbandTapCount; ++k)
        sum += halfbandTaps[k] * (s[-k] + s[k - halfbandHistory]);
    return sum;
}

// The same for eight consecutive outputs at once, s[0] .. s[7] in the lanes, each in the same order.
inline HalfbandLanes halfbandPairSums (const float* s)
{
    HalfbandLanes sum = {};
    for (int k = 0; k < halfbandTapCount; ++k)
        sum += halfbandTaps[k] * (halfbandLanesAt (s - k) + halfbandLanesAt (s + k - halfbandHistory));
    return sum;
}

} // namespace torvell
