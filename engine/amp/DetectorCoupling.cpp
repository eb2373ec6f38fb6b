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

void DetectorCoupling::design (float cornerAHz, float cornerBHz, float gain, float offset, float g)
{
    poleA = bilinearPole (cornerAHz, g);
    half = (bilinearPole (cornerBHz, g) - poleA) * 0.5f;
    detectorGain = gain;
    detectorOffset = offset;
    normaliser = 1.0f / fastTanh (gain);
}

} // namespace torvell
