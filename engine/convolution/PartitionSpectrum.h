#pragma once

#include "convolution/ComplexSpectrum.h"
#include "convolution/FoldedFft.h"

#include <cstdint>

namespace torvell
{

// Spectrum of the response samples first .. first + B - 1 (times gain, zero past length) as the
// first half of a frame whose second half is silent, scaled by 1 / B so the inverse needs no
// scaling: one partition of a partitioned convolution. frame is at least 2B samples of scratch.
template <uint32_t B>
void makePartitionSpectrum (const FoldedFft<B>& fft, const float* response, uint32_t length, uint32_t first,
                            double gain, float* frame, ComplexSpectrum<B>& out)
{
    for (uint32_t n = 0; n < B; ++n)
    {
        const uint32_t index = first + n;
        frame[n] = index < length ? static_cast<float> (gain * static_cast<double> (response[index])) : 0.0f;
        frame[n + B] = 0.0f;
    }
    fft.transformFrame (frame, out.re, out.im);
    const float scale = 1.0f / static_cast<float> (B);
    for (uint32_t k = 0; k < B; ++k)
    {
        out.re[k] *= scale;
        out.im[k] *= scale;
    }
}

} // namespace torvell
