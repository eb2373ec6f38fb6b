#pragma once

#include <complex>
#include <vector>

namespace torvell::test
{

// Complex amplitude of the component at `cyclesPerSample` over the last `count` samples of y,
// chosen to span whole periods: for a x sin(w n) in, a pure gain g gives g a e^{-j pi/2}.
inline std::complex<double> toneAmplitude (const std::vector<float>& y, double cyclesPerSample, size_t count)
{
    const double pi = 3.14159265358979323846;
    std::complex<double> sum = 0.0;
    const size_t start = y.size() - count;
    for (size_t n = start; n < y.size(); ++n)
        sum += static_cast<double> (y[n]) * std::polar (1.0, -2.0 * pi * cyclesPerSample * static_cast<double> (n));
    return sum * (2.0 / static_cast<double> (count));
}

inline std::vector<float> sine (double amplitude, double cyclesPerSample, size_t length)
{
    const double pi = 3.14159265358979323846;
    std::vector<float> x (length);
    for (size_t n = 0; n < length; ++n)
        x[n] = static_cast<float> (amplitude * std::sin (2.0 * pi * cyclesPerSample * static_cast<double> (n)));
    return x;
}

} // namespace torvell::test
