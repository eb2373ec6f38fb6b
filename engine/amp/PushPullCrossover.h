#pragma once

#include "amp/AmpConstants.h"
#include "amp/FastTanh.h"

#include <algorithm>

namespace torvell
{

// The two output valves of a push-pull pair, each conducting max(0, w - tanh(w)) / n for its
// drive w. Around zero both halves conduct; beyond about +-1/n one half carries the signal; a
// bias shift pushes both towards cut-off and opens a dead zone once n * shift exceeds 1.
// n is the age-scaled crossover slope and invN its reciprocal.
inline float pushPullCrossover (float j, float shift, float n, float invN)
{
    const float p = std::clamp ((j - shift) * n + 1.0f, -2.0f, 2.0f);
    const float q = std::clamp ((shift + j) * n - 1.0f, -2.0f, 2.0f);
    const float sPos = (fastTanhOfFinite (p) + (n * shift - 1.0f)) * invN;
    const float sNeg = ((n * shift - 1.0f) - fastTanhOfFinite (q)) * invN;
    const float c = (std::max (j, sPos) - sPos) - (std::max (-j, sNeg) - sNeg);
    return std::clamp (c, -ampCrossoverLimit, ampCrossoverLimit);
}

} // namespace torvell
