#pragma once

#include "amp/TanhTable.h"

namespace torvell
{

// A coupling's detector, clamp(normaliser * T(a), -1, 1) with T the table tanh and normaliser
// 1 / T(gain), as value-and-step rows on the tanh table's grid mirrored about zero: a from -6 to 6
// every 0.012. A signed position reads it directly, with no sign or saturation handling around the
// read, which keeps the couplings' chains short. Built when the library loads.
struct DetectorCurve
{
    static constexpr int count = 2 * tanhTableSize - 1;
    static constexpr float middle = static_cast<float> (tanhTableSize - 1);
    static constexpr float last = static_cast<float> (count - 1);

    float gain;
    float rows[count][2];

    explicit DetectorCurve (float detectorGain);
};

extern const DetectorCurve inputDetectorCurve;
extern const DetectorCurve interstageDetectorCurve;

} // namespace torvell
