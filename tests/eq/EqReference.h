#pragma once

// Independent references for the equaliser tests: the analogue prototypes of the cookbook
// sections evaluated through the bilinear frequency warp, a coefficient-set response, and a
// sine-fit gain measurement.

#include "EqParams.h"
#include "eq/FourBandEq.h"

#include <cmath>
#include <complex>
#include <functional>
#include <memory>

namespace torvell::test
{

enum class Band { lowShelf, lowMidPeak, highMidPeak, highShelf };

constexpr double pi = 3.14159265358979323846;
constexpr double eqQ = static_cast<double> (0.7f);

inline const float lowMidChoicesHz[3] = { 250.0f, 500.0f, 1000.0f };
inline const float highMidChoicesHz[3] = { 750.0f, 1500.0f, 3000.0f };

// The frequency a band really works at: 0.45 fs cap everywhere, 20 Hz floor for the peaks.
inline double effectiveFrequency (Band band, double nominalHz, double fs)
{
    const double cap = 0.45 * fs;
    if (nominalHz > cap)
        return cap;
    const bool peak = band == Band::lowMidPeak || band == Band::highMidPeak;
    return peak && nominalHz < 20.0 ? 20.0 : nominalHz;
}

// |H| of the analogue prototype at s = j tan(pi f / fs) / tan(pi f0 / fs), which the bilinear
// transform maps exactly onto the digital section's response at f.
inline double prototypeMagnitude (Band band, double gainDb, double f0, double f, double fs)
{
    using C = std::complex<double>;
    const double a = std::pow (10.0, gainDb / 40.0);
    const C s (0.0, std::tan (pi * f / fs) / std::tan (pi * f0 / fs));
    const double k = std::sqrt (a) / eqQ;
    switch (band)
    {
        case Band::lowShelf:
            return std::abs (a * (s * s + k * s + a) / (a * s * s + k * s + 1.0));
        case Band::highShelf:
            return std::abs (a * (a * s * s + k * s + 1.0) / (s * s + k * s + a));
        default:
            return std::abs ((s * s + (a / eqQ) * s + 1.0) / (s * s + s / (a * eqQ) + 1.0));
    }
}

inline double magnitudeOf (const BiquadCoefficients& c, double f, double fs)
{
    const std::complex<double> z1 = std::polar (1.0, -2.0 * pi * f / fs);
    const std::complex<double> z2 = z1 * z1;
    return std::abs ((c.b0 + c.b1 * z1 + c.b2 * z2) / (1.0 + c.a1 * z1 + c.a2 * z2));
}

// Both poles strictly inside the unit circle.
inline bool isStable (const BiquadCoefficients& c)
{
    return std::fabs (c.a2) < 1.0 && std::fabs (c.a1) < 1.0 + c.a2;
}

// Gain of a float processor for a unit sine at f: run past the transient, then least-squares fit
// of a sine and a cosine at f to the output.
inline double measuredSineGain (const std::function<float (float)>& process, double f, double fs)
{
    const double w = 2.0 * pi * f / fs;
    const long settle = std::max (4000L, static_cast<long> (0.1 * fs));
    const long span = std::max (8000L, static_cast<long> (0.2 * fs));
    double ss = 0.0, cc = 0.0, sc = 0.0, ys = 0.0, yc = 0.0;
    for (long n = 0; n < settle + span; ++n)
    {
        const double sn = std::sin (w * static_cast<double> (n));
        const double cn = std::cos (w * static_cast<double> (n));
        const double y = static_cast<double> (process (static_cast<float> (sn)));
        if (n < settle)
            continue;
        ss += sn * sn;
        cc += cn * cn;
        sc += sn * cn;
        ys += y * sn;
        yc += y * cn;
    }
    const double det = ss * cc - sc * sc;
    const double a = (ys * cc - yc * sc) / det;
    const double b = (yc * ss - ys * sc) / det;
    return std::hypot (a, b);
}

inline double toDb (double magnitude) { return 20.0 * std::log10 (magnitude); }

inline EqParams eqParams (float low, float lowMid, float highMid, float high, float lowMidHz = 500.0f,
                          float highMidHz = 1500.0f)
{
    EqParams e;
    e[EqParams::lowGain] = low;
    e[EqParams::lowMidGain] = lowMid;
    e[EqParams::highMidGain] = highMid;
    e[EqParams::highGain] = high;
    e[EqParams::lowMidFreq] = std::log2 (lowMidHz);
    e[EqParams::highMidFreq] = std::log2 (highMidHz);
    return e;
}

// An equaliser prepared at fs that has taken its first settings (so at once, with no glide).
inline std::unique_ptr<FourBandEq> makeEq (double fs, const EqParams& first)
{
    auto eq = std::make_unique<FourBandEq>();
    eq->prepare (fs);
    eq->setTargets (first);
    return eq;
}

} // namespace torvell::test
