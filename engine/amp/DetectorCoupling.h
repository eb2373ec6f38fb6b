#pragma once

#include "amp/FastTanh.h"

#include <algorithm>

namespace torvell
{

// A coupling capacitor whose effective corner follows the grid current it sees: a first-order
// high-pass whose pole slides between two corners, steered by a tanh detector on its own output.
struct DetectorCoupling
{
    float poleA = 0.0f;    // pole coefficient with the detector at -1
    float half = 0.0f;     // half the way from poleA to the pole with the detector at +1
    float detectorGain = 1.0f;
    float detectorOffset = 0.0f;
    float normaliser = 1.0f;

    // g is twice the sample rate.
    void design (float cornerAHz, float cornerBHz, float gain, float offset, float g);

    // Returns the unclamped output; the caller clamps it to its stage's range.
    float process (float x, float& state) const
    {
        const float y = x + state;
        const float e = std::clamp (normaliser * fastTanhOfFinite ((y - detectorOffset) * detectorGain), -1.0f, 1.0f);
        const float k = poleA + (e + 1.0f) * half;
        state = -(k * y + x);
        return y;
    }
};

} // namespace torvell
