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

    // One piece of the curve: base - tanh((x - knee) * rate) * span.
    template <class F>
    struct Piece
    {
        F knee;
        F rate;
        F base;
        F span;
    };

    // The piece x falls in. The middle piece is written like the outer ones (knee 0, base 0, span
    // -midScale) with the same results. For a float or four lanes.
    template <class F>
    TORVELL_FORCE_INLINE inline Piece<F> pieceAt (F x) const
    {
        const auto pos = x >= posKnee;
        const auto neg = (x < posKnee) & (x <= -negKnee);
        return { pos ? posKnee : pick (neg, -negKnee, 0.0f), pos ? posRate : pick (neg, negRate, midRate),
                 pos ? posBase : pick (neg, negBase, 0.0f), pos ? posSpan : pick (neg, negSpan, -midScale) };
    }

    // The piece is picked first and one tanh read for it, so the shaper needs no branch.
    template <class F>
    TORVELL_FORCE_INLINE inline F shape (F x) const
    {
        const Piece<F> piece = pieceAt (x);
        return piece.base - fastTanhOfFinite ((x - piece.knee) * piece.rate) * piece.span;
    }
};

} // namespace torvell
