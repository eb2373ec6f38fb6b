#pragma once

#include <cstdint>

namespace torvell
{

// B complex bins stored split: real parts, then imaginary parts. Each spectrum starts a cache
// line, so that the vector loads of the products and the transform never straddle two.
template <uint32_t B>
struct alignas (64) ComplexSpectrum
{
    float re[B];
    float im[B];
};

} // namespace torvell
