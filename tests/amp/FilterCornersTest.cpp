#include "amp/AmpModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <memory>

namespace torvell::test
{
namespace
{

constexpr double modelRate = 192000.0;

// Magnitude in dB of (b0 + b1 z^-1) / (1 + a1 z^-1) at f, relative to its value at the far end
// of the band it passes (Nyquist for a high-pass, DC for a low-pass).
double relativeDb (double b0, double b1, double a1, double hz, bool highPass)
{
    auto at = [&] (double f)
    {
        const std::complex<double> zi = std::polar (1.0, -2.0 * M_PI * f / modelRate);
        return std::abs ((b0 + b1 * zi) / (1.0 + a1 * zi));
    };
    return 20.0 * std::log10 (at (hz) / at (highPass ? modelRate / 2.0 : 0.0));
}

TEST (AmpFilters, EachSectionIsThreeDbDownAtItsCorner)
{
    auto m = std::make_unique<AmpModel>();
    m->prepare (modelRate);
    const double restPole = m->inputCoupling.poleA + 2.0 * m->inputCoupling.half;
    const double stagePole = m->interstageCoupling.poleA + 2.0 * m->interstageCoupling.half;
    const struct
    {
        const char* name;
        double b0, b1, a1, cornerHz;
        bool highPass;
    } cases[] = {
        { "high-pass 1", m->highPass1.b0, m->highPass1.b1, m->highPass1.a1, 15.45986, true },
        { "high-pass 2", m->highPass2.b0, m->highPass2.b1, m->highPass2.a1, 5.627225, true },
        { "high-pass 3", m->highPass3.b0, m->highPass3.b1, m->highPass3.a1, 18.38648, true },
        { "bias envelope", m->biasShift.b0, m->biasShift.b0, m->biasShift.a1, 1.1329281, false },
        { "input coupling, detector -1", 1.0, -1.0, m->inputCoupling.poleA, 15.95863, true },
        { "input coupling, detector +1", 1.0, -1.0, restPole, 0.14968896, true },
        { "interstage coupling, detector -1", 1.0, -1.0, m->interstageCoupling.poleA, 2.9547713, true },
        { "interstage coupling, detector +1", 1.0, -1.0, stagePole, 6.965175, true },
    };
    // 0.01 dB at the corner is about a quarter of a per cent in frequency.
    for (const auto& c : cases)
        EXPECT_NEAR (relativeDb (c.b0, c.b1, c.a1, c.cornerHz, c.highPass), -3.0103, 0.01) << c.name;
}

} // namespace
} // namespace torvell::test
