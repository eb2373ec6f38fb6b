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

// acc += x * h, bin by bin.
template <uint32_t B>
inline void multiplyAccumulate (ComplexSpectrum<B>& acc, const ComplexSpectrum<B>& x, const ComplexSpectrum<B>& h)
{
    for (uint32_t k = 0; k < B; ++k)
    {
        acc.re[k] += x.re[k] * h.re[k] - x.im[k] * h.im[k];
        acc.im[k] += x.re[k] * h.im[k] + x.im[k] * h.re[k];
    }
}

// acc = x * h, bin by bin.
template <uint32_t B>
inline void multiply (ComplexSpectrum<B>& acc, const ComplexSpectrum<B>& x, const ComplexSpectrum<B>& h)
{
    for (uint32_t k = 0; k < B; ++k)
    {
        acc.re[k] = x.re[k] * h.re[k] - x.im[k] * h.im[k];
        acc.im[k] = x.re[k] * h.im[k] + x.im[k] * h.re[k];
    }
}

} // namespace torvell
