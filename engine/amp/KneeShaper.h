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

    float shape (float x) const
    {
        if (x >= posKnee)
            return posBase - fastTanhOfFinite ((x - posKnee) * posRate) * posSpan;
        if (x <= -negKnee)
            return negBase - fastTanhOfFinite ((x + negKnee) * negRate) * negSpan;
        return fastTanhOfFinite (x * midRate) * midScale;
    }
};

} // namespace torvell
