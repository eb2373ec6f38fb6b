#pragma once

#include "amp/FastTanh.h"

namespace torvell
{

// A tanh-shaped soft clipper with separately placed knees: the middle piece is a scaled tanh,
// and beyond each knee a second tanh takes over that starts with the same value and slope.
struct KneeShaper
{
    float posKnee = 0.0f;
    float negKnee = 0.0f;
    float posRate = 1.0f;
    float negRate = 1.0f;
    float midRate = 1.0f;
    float midScale = 1.0f;

    // Derived by prepare from the six above.
    float posBase = 0.0f;
    float negBase = 0.0f;
    float posSpan = 0.0f;
    float negSpan = 0.0f;

    void prepare();

    // One tanh whatever the piece: the middle is the outer form with no offset, base 0 and
    // span -midScale, which gives exactly fastTanh (x * midRate) * midScale. Selecting the piece's
    // constants instead of branching keeps mispredictions out of driven signals.
    float shape (float x) const
    {
        const bool above = x >= posKnee;
        const bool below = x <= -negKnee;
        const float offset = above ? posKnee : (below ? -negKnee : 0.0f);
        const float rate = above ? posRate : (below ? negRate : midRate);
        const float base = above ? posBase : (below ? negBase : 0.0f);
        const float span = above ? posSpan : (below ? negSpan : -midScale);
        return base - fastTanh ((x - offset) * rate) * span;
    }
};

} // namespace torvell
