#pragma once

#include "amp/FastTanh.h"
#include "amp/Lanes.h"

namespace torvell
{

// A coupling capacitor whose effective corner follows the grid current it sees: a first-order
// high-pass whose pole slides between two corners, steered by a tanh detector on its own output.
// For a float or four lanes (four couplings side by side).
template <class F>
struct DetectorCouplingOf
{
    F poleA {};    // pole coefficient with the detector at -1
    F half {};     // half the way from poleA to the pole with the detector at +1
    F detectorGain = F {} + 1.0f;
    F detectorOffset {};
    F normaliser = F {} + 1.0f;

    // Returns the unclamped output; the caller clamps it to its stage's range.
    F process (F x, F& state) const
    {
        const F y = x + state;
        const F e = clampTo (normaliser * fastTanhOfFinite ((y - detectorOffset) * detectorGain), -1.0f, 1.0f);
        const F k = poleA + (e + 1.0f) * half;
        state = -(k * y + x);
        return y;
    }
};

struct DetectorCoupling : DetectorCouplingOf<float>
{
    // g is twice the sample rate.
    void design (float cornerAHz, float cornerBHz, float gain, float offset, float g);
};

// Four couplings' coefficients, one coupling in each lane.
inline DetectorCouplingOf<FloatLanes> sideBySide (const DetectorCoupling& a, const DetectorCoupling& b,
                                                  const DetectorCoupling& c, const DetectorCoupling& d)
{
    using Single = DetectorCouplingOf<float>;
    return { fieldAcross (&Single::poleA, a, b, c, d), fieldAcross (&Single::half, a, b, c, d),
             fieldAcross (&Single::detectorGain, a, b, c, d), fieldAcross (&Single::detectorOffset, a, b, c, d),
             fieldAcross (&Single::normaliser, a, b, c, d) };
}

} // namespace torvell
