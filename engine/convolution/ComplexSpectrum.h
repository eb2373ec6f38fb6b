#pragma once

#include <cstdint>

namespace torvell
{

// B complex bins stored split: real parts, then imaginary parts.
template <uint32_t B>
struct ComplexSpectrum
{
    float re[B];
    float im[B];
};

} // namespace torvell
