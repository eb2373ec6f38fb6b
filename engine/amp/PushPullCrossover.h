#pragma once

#include "amp/AmpConstants.h"
#include "amp/FastTanh.h"
#include "amp/TableRows.h"

namespace torvell
{

// The two output valves of a push-pull pair, each conducting max(0, w - tanh(w)) / n for its
// drive w. Around zero both halves conduct; beyond about +-1/n one half carries the signal; a
// bias shift pushes both towards cut-off and opens a dead zone once n * shift exceeds 1.
// n is the age-scaled crossover slope and invN its reciprocal.
// For a float or four lanes.
template <class F>
TORVELL_FORCE_INLINE inline F pushPullCrossover (F j, F shift, F n, F invN)
{
    const F p = clampTo ((j - shift) * n + 1.0f, -2.0f, 2.0f);
    const F q = clampTo ((shift + j) * n - 1.0f, -2.0f, 2.0f);
    const F sPos = (fastTanhOfFinite (p) + (n * shift - 1.0f)) * invN;
    const F sNeg = ((n * shift - 1.0f) - fastTanhOfFinite (q)) * invN;
    const F c = (largerOf (j, sPos) - sPos) - (largerOf (-j, sNeg) - sNeg);
    return clampTo (c, -ampCrossoverLimit, ampCrossoverLimit);
}

} // namespace torvell
