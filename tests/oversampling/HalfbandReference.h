#pragma once

#include "oversampling/HalfbandCoefficients.h"

#include <cmath>
#include <complex>
#include <vector>

namespace torvell::test
{

// The full 55-tap response built straight from the tap table, in double precision.
inline std::vector<double> halfbandKernel()
{
    std::vector<double> h (55, 0.0);
    h[27] = 0.5;
    for (int k = 0; k < halfbandTapCount; ++k)
    {
        h[static_cast<size_t> (2 * k)] = static_cast<double> (halfbandTaps[k]);
        h[static_cast<size_t> (54 - 2 * k)] = static_cast<double> (halfbandTaps[k]);
    }
    return h;
}

// Direct convolution y = h * x, truncated to the length of x.
inline std::vector<double> convolve (const std::vector<double>& h, const std::vector<double>& x)
{
    std::vector<double> y (x.size(), 0.0);
    for (size_t n = 0; n < x.size(); ++n)
        for (size_t j = 0; j < h.size() && j <= n; ++j)
            y[n] += h[j] * x[n - j];
    return y;
}

// Textbook 2x interpolation: zero-stuffing, gain 2, then the halfband.
inline std::vector<double> referenceUp (const std::vector<double>& x)
{
    std::vector<double> stuffed (2 * x.size(), 0.0);
    for (size_t n = 0; n < x.size(); ++n)
        stuffed[2 * n] = 2.0 * x[n];
    return convolve (halfbandKernel(), stuffed);
}

// Textbook 2x decimation: the halfband, then every second sample, keeping the later of each pair.
inline std::vector<double> referenceDown (const std::vector<double>& x)
{
    const std::vector<double> filtered = convolve (halfbandKernel(), x);
    std::vector<double> y (x.size() / 2);
    for (size_t m = 0; m < y.size(); ++m)
        y[m] = filtered[2 * m + 1];
    return y;
}

// Discrete-time Fourier transform of a finite response at a frequency given as a fraction of its rate.
inline std::complex<double> dtft (const std::vector<double>& h, double fraction)
{
    const double pi = 3.14159265358979323846;
    std::complex<double> sum = 0.0;
    for (size_t n = 0; n < h.size(); ++n)
        sum += h[n] * std::polar (1.0, -2.0 * pi * fraction * static_cast<double> (n));
    return sum;
}

inline double dtftDb (const std::vector<double>& h, double fraction)
{
    return 20.0 * std::log10 (std::abs (dtft (h, fraction)));
}

} // namespace torvell::test
