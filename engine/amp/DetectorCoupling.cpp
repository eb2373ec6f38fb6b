#include "amp/DetectorCoupling.h"

#include "amp/AmpConstants.h"

#include <algorithm>

namespace torvell
{

namespace
{
    float bilinearPole (float cornerHz, float g)
    {
        const float w = std::clamp (cornerHz, 0.1f, 20000.0f) * ampTwoPi;
        return (w - g) / (w + g);
    }
} // namespace

void DetectorCoupling::design (float cornerAHz, float cornerBHz, const DetectorCurve& curve, float offset, float g)
{
    poleA = bilinearPole (cornerAHz, g);
    half = (bilinearPole (cornerBHz, g) - poleA) * 0.5f;
    poleMid = poleA + half;
    distanceMid = 1.0f + poleMid;
    detector = &curve;
    // The detector's argument (y - offset) * gain, in rows of the tanh grid from the curve's first row.
    positionScale = curve.gain * tanhRowsPerUnit;
    positionOffset = DetectorCurve::middle - offset * positionScale;
}

} // namespace torvell
