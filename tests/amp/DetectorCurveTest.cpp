#include "amp/AmpConstants.h"
#include "amp/AmpModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace torvell::test
{
namespace
{

// The detector value a coupling reads for its output y: its curve at the coupling's position.
double detectorRead (const DetectorCoupling& c, float y)
{
    const float p = std::clamp (y * c.positionScale + c.positionOffset, 0.0f, DetectorCurve::last);
    const int i = static_cast<int> (p);
    return c.detector->rows[i][0] + (p - static_cast<float> (i)) * c.detector->rows[i][1];
}

// Each coupling's detector, read from its curve, must be clamp(tanh((y - offset) gain) / tanh(gain),
// -1, 1) within the tanh table's interpolation error, over and beyond the range it moves in, on
// both sides of the offset. A curve mirrored a row out of place, or a position scaled or offset
// wrongly, is off by a hundredth or more.
TEST (DetectorCurve, CouplingsReadTheNormalisedTanhOfTheirOwnOutput)
{
    auto m = std::make_unique<AmpModel>();
    m->prepare (192000.0);
    const struct
    {
        const char* name;
        const DetectorCoupling& coupling;
        double gain;
        double offset;
    } cases[] = { { "input", m->inputCoupling, ampInputDetectorGain, ampInputDetectorOffset },
                  { "interstage", m->interstageCoupling, ampInterstageDetectorGain, ampInterstageDetectorOffset } };
    for (const auto& c : cases)
    {
        // The argument (y - offset) gain from -8 to 8, in steps that fall between the rows.
        double worst = 0.0;
        for (int k = -80000; k <= 80000; ++k)
        {
            const double a = k * 1.0e-4 + 3.7e-6;
            const float y = static_cast<float> (a / c.gain + c.offset);
            const double exact = (static_cast<double> (y) - c.offset) * c.gain;
            const double expected = std::clamp (std::tanh (exact) / std::tanh (c.gain), -1.0, 1.0);
            worst = std::max (worst, std::fabs (detectorRead (c.coupling, y) - expected));
        }
        EXPECT_LT (worst, 5.0e-5) << c.name;
    }
}

} // namespace
} // namespace torvell::test
