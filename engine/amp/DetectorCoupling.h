#pragma once

#include "amp/DetectorCurve.h"
#include "amp/TableRows.h"

namespace torvell
{

// A coupling capacitor whose effective corner follows the grid current it sees: a first-order
// high-pass whose pole slides between two corners, steered by a tanh detector on its own output.
// For a float or four lanes (four couplings side by side).
template <class F>
struct DetectorCouplingOf
{
    F poleA {};      // pole coefficient with the detector at -1
    F half {};       // half the way from poleA to the pole with the detector at +1
    F poleMid {};    // poleA + half, the pole with the detector at 0
    F distanceMid {}; // 1 + poleMid: how far that pole sits from -1
    // The detector curve's row position for an output y is y * positionScale + positionOffset.
    F positionScale {};
    F positionOffset {};

    // Returns the unclamped output; the caller clamps it to its stage's range. detector holds the
    // rows of the detector curve (one table, or one table per lane).
    template <class Rows>
    F process (F x, F& state, const Rows& detector) const
    {
        const F y = x + state;
        const F p = smallerOf (largerOf (0.0f, y * positionScale + positionOffset), DetectorCurve::last);
        const auto i = truncated (p);
        const F e = readRow (detector, i, p - asFloat (i));
        // state = -(k y + x) with k = poleMid + e * half, which is state - (1 + k) y: taken so, the
        // state moves by small terms of its own size, and whether the products are fused into the
        // additions changes only their own rounding; -(k y + x) rounds -k y, nearly -y, against x,
        // and fused, that rounding piled up into a rasping tail after loud passages. Grouped so
        // that only the last multiply-add waits for the table.
        state = (state - distanceMid * y) - e * (half * y);
        return y;
    }
};

struct DetectorCoupling : DetectorCouplingOf<float>
{
    const DetectorCurve* detector = &inputDetectorCurve;

    // g is twice the sample rate.
    void design (float cornerAHz, float cornerBHz, const DetectorCurve& curve, float offset, float g);

    float process (float x, float& state) const { return DetectorCouplingOf<float>::process (x, state, detector->rows); }
};

// Four couplings' coefficients, one coupling in each lane.
inline DetectorCouplingOf<Float4> sideBySide (const DetectorCoupling& a, const DetectorCoupling& b,
                                                  const DetectorCoupling& c, const DetectorCoupling& d)
{
    using Single = DetectorCouplingOf<float>;
    return { fieldAcross (&Single::poleA, a, b, c, d), fieldAcross (&Single::half, a, b, c, d),
             fieldAcross (&Single::poleMid, a, b, c, d), fieldAcross (&Single::distanceMid, a, b, c, d),
             fieldAcross (&Single::positionScale, a, b, c, d),
             fieldAcross (&Single::positionOffset, a, b, c, d) };
}

// The four couplings' detector curves, one in each lane.
inline RowsInLanes detectorsSideBySide (const DetectorCoupling& a, const DetectorCoupling& b,
                                        const DetectorCoupling& c, const DetectorCoupling& d)
{
    return { { a.detector->rows, b.detector->rows, c.detector->rows, d.detector->rows } };
}

} // namespace torvell
