/*
 * Builds the couplings' detector tables by mirroring the one-sided tanh table and scaling it to
 * reach 1 at the detector gain.
 */
#include "amp/DetectorCurve.h"

#include "amp/AmpConstants.h"
#include "amp/FastTanh.h"

#include <algorithm>

namespace torvell
{

DetectorCurve::DetectorCurve (float detectorGain) : gain (detectorGain)
{
    const float normaliser = 1.0f / fastTanh (detectorGain);
    const int centre = tanhTableSize - 1;
    for (int m = 0; m < count; ++m)
    {
        // With centre 500, m = 0 reads -T[500] and m = 1000 reads T[500].
        const int d = m - centre;
        const float t = d < 0 ? -TanhTable[-d][0] : TanhTable[d][0];
        rows[m][0] = std::clamp (normaliser * t, -1.0f, 1.0f);
    }
    // Steps follow the clamping, so interpolation stays within -1 to 1; the last row's 0 holds the
    // end value.
    for (int m = 0; m < count; ++m)
        rows[m][1] = m + 1 < count ? rows[m + 1][0] - rows[m][0] : 0.0f;
}

// TanhTable is constant-initialised, so it is complete before these are built.
const DetectorCurve inputDetectorCurve { ampInputDetectorGain };
const DetectorCurve interstageDetectorCurve { ampInterstageDetectorGain };

} // namespace torvell
