/*
 * Turns a gain in dB, a frequency, a Q and a sample rate into biquad coefficients for low-shelf,
 * high-shelf and peak filters. Both shelves share one helper for their intermediate terms, while
 * the peak derives its own. Each design divides by its own a0, as BiquadSection expects, and keeps
 * no state.
 */
#include "eq/CookbookDesigns.h"

#include "Pi.h"

#include <algorithm>
#include <cmath>

namespace torvell
{

namespace
{

constexpr double twoPi = 2.0 * pi;

struct ShelfTerms
{
    double a;    // amplitude, 10^(dB / 40)
    double c;    // cos w0
    double beta; // 2 sqrt(A) sin w0 / (2Q)
};

ShelfTerms shelfTerms (double gainDb, double freqHz, double q, double fs)
{
    // Keeps w0 at or below 0.9 pi, so a positive frequency leaves sin w0 positive; at 48000 Hz the
    // cap is 21600 Hz.
    const double f = std::min (freqHz, 0.45 * fs);
    const double w0 = twoPi * f / fs;
    ShelfTerms t;
    // The shelf's full gain is a squared, hence 40: 12 dB gives a of about 2 and a gain of about
    // 4.
    t.a = std::pow (10.0, gainDb / 40.0);
    t.c = std::cos (w0);
    // Divides by q with no floor, so callers must pass a positive one.
    t.beta = 2.0 * std::sqrt (t.a) * std::sin (w0) / (2.0 * q);
    return t;
}

} // namespace

BiquadCoefficients designLowShelf (double gainDb, double freqHz, double q, double fs)
{
    const ShelfTerms t = shelfTerms (gainDb, freqHz, q, fs);
    const double a = t.a;
    // At 0 dB a is 1, so b0 = 1, b1 = a1 and b2 = a2, which FourBandEq tests exactly for its
    // identity flag.
    const double a0 = (a + 1.0) + (a - 1.0) * t.c + t.beta;
    BiquadCoefficients k;
    k.b0 = a * ((a + 1.0) - (a - 1.0) * t.c + t.beta) / a0;
    k.b1 = 2.0 * a * ((a - 1.0) - (a + 1.0) * t.c) / a0;
    k.b2 = a * ((a + 1.0) - (a - 1.0) * t.c - t.beta) / a0;
    k.a1 = -2.0 * ((a - 1.0) + (a + 1.0) * t.c) / a0;
    k.a2 = ((a + 1.0) + (a - 1.0) * t.c - t.beta) / a0;
    return k;
}

BiquadCoefficients designHighShelf (double gainDb, double freqHz, double q, double fs)
{
    const ShelfTerms t = shelfTerms (gainDb, freqHz, q, fs);
    const double a = t.a;
    const double a0 = (a + 1.0) - (a - 1.0) * t.c + t.beta;
    BiquadCoefficients k;
    k.b0 = a * ((a + 1.0) + (a - 1.0) * t.c + t.beta) / a0;
    k.b1 = -2.0 * a * ((a - 1.0) + (a + 1.0) * t.c) / a0;
    k.b2 = a * ((a + 1.0) + (a - 1.0) * t.c - t.beta) / a0;
    k.a1 = 2.0 * ((a - 1.0) - (a + 1.0) * t.c) / a0;
    k.a2 = ((a + 1.0) - (a - 1.0) * t.c - t.beta) / a0;
    return k;
}

BiquadCoefficients designPeak (double gainDb, double freqHz, double q, double fs)
{
    const double cap = 0.45 * fs;
    const double f = freqHz > cap ? cap : std::max (freqHz, 20.0);
    const double w0 = twoPi * f / fs;
    const double a = std::pow (10.0, gainDb / 40.0);
    // The floor on q keeps alpha finite when q is zero.
    const double alpha = std::sin (w0) / (2.0 * std::max (q, 0.01));
    const double cosW0 = std::cos (w0);
    const double a0 = 1.0 + alpha / a;
    BiquadCoefficients k;
    k.b0 = (1.0 + alpha * a) / a0;
    k.b1 = -2.0 * cosW0 / a0;
    k.b2 = (1.0 - alpha * a) / a0;
    k.a1 = -2.0 * cosW0 / a0;
    k.a2 = (1.0 - alpha / a) / a0;
    return k;
}

} // namespace torvell
