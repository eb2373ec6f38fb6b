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

    // The piece is picked first and one tanh read for it, so the shaper needs no branch. The middle
    // piece is written like the outer ones (knee 0, base 0, span -midScale) with the same results.
    // For a float or four lanes.
    template <class F>
    F shape (F x) const
    {
        const auto pos = x >= posKnee;
        const auto neg = (x < posKnee) & (x <= -negKnee);
        const F knee = pos ? posKnee : pick (neg, -negKnee, 0.0f);
        const F rate = pos ? posRate : pick (neg, negRate, midRate);
        const F base = pos ? posBase : pick (neg, negBase, 0.0f);
        const F span = pos ? posSpan : pick (neg, negSpan, -midScale);
        return base - fastTanhOfFinite ((x - knee) * rate) * span;
    }
};

} // namespace torvell
