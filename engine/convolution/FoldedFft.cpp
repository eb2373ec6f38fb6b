/*
 * Fills the cosine and sine tables the folded transform reads, with stage twiddles packed in
 * forward stage order, the layout passes::twiddleOffset relies on to find each stage.
 */
#include "convolution/FoldedFft.h"

#include "Pi.h"
#include "convolution/FoldedFftPasses.h"

#include <cmath>

namespace torvell::foldedfft
{

void fillTables (uint32_t n, float* twistCos, float* twistSin, float* twiddleRe, float* twiddleIm)
{
    for (uint32_t i = 0; i < n; ++i)
    {
        const double a = pi * static_cast<double> (i) / (2.0 * static_cast<double> (n));
        twistCos[i] = static_cast<float> (std::cos (a));
        twistSin[i] = static_cast<float> (std::sin (a));
        twiddleRe[i] = 1.0f;
        twiddleIm[i] = 0.0f;
    }

    uint32_t offset = 0;
    uint32_t radix = passes::firstRadix (n);
    // The span is divided by the old radix before it becomes 4: n = 32 gives spans 32, 16, 4.
    for (uint32_t span = n; span >= 2 && span >= radix; span /= radix, radix = 4)
    {
        const uint32_t count = passes::stageTwiddleCount (span, radix);
        // Zero at span 4, but count is then 0 too, so the loop never divides by it.
        const uint32_t perPower = radix == 2 ? count : count / 3;
        for (uint32_t i = 0; i < count; ++i)
        {
            // At span 16, perPower is 4, so i = 6 gives power 2, j = 2 and angle -pi/2.
            const uint32_t power = i / perPower + 1;
            const uint32_t j = i % perPower;
            const double a = -2.0 * pi * static_cast<double> (power * j) / static_cast<double> (span);
            twiddleRe[offset + i] = static_cast<float> (std::cos (a));
            twiddleIm[offset + i] = static_cast<float> (std::sin (a));
        }
        offset += count;
    }
}

uint32_t subTransformCount (uint32_t n) { return passes::subTransformCount (n); }

} // namespace torvell::foldedfft
