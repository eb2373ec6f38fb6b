#pragma once

#include "amp/TableRows.h"
#include "amp/TanhTable.h"

namespace torvell
{

// tanh by linear interpolation in TanhTable, odd by construction; saturates at tanh(6).
// For the model's own signals, which are finite by construction. No branch: from 6 on the
// position is held at the last row, whose step is 0; a NaN fails the comparison and reads as that
// saturated value too, so it never becomes an index. For a float or four lanes.
template <class F>
TORVELL_FORCE_INLINE inline F fastTanhOfFinite (F x)
{
    const F a = magnitudeOf (x);
    const F q = a * tanhRowsPerUnit;
    static_assert (tanhTableSize == 501);
    const F p = smallerOf (q, 500.0f); // the last row
    const auto i = truncated (p);
    const F r = readRow (TanhTable, i, p - asFloat (i));
    return x < 0.0f ? -r : r;
}

// fastTanhOfFinite for any argument: a NaN comes back unchanged so the caller sees it rather than
// a plausible value.
inline float fastTanh (float x)
{
    if (x != x)
        return x;
    return fastTanhOfFinite (x);
}

} // namespace torvell
