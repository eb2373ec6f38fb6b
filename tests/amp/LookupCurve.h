#pragma once

namespace torvell
{

// Reads a uniformly sampled curve by linear interpolation, holding the end values outside it: the
// plain reading the amplifier's sloped curves are held to.
// An argument that is not a number reads as the first entry: it must never become an index.
// The curves' steps are compile-time constants, so the reciprocal folds into one multiplier.
inline float lookupCurve (float x, float lo, float step, const float* table, int count)
{
    const float p = (x - lo) * (1.0f / step);
    if (! (p > 0.0f))
        return table[0];
    if (p >= static_cast<float> (count - 1))
        return table[count - 1];
    const int i = static_cast<int> (p);
    return table[i] + (p - static_cast<float> (i)) * (table[i + 1] - table[i]);
}

} // namespace torvell
