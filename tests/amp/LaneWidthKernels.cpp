/*
 * Runs one stateless amplifier part over the same samples twice, in four lanes and in this build's
 * widest, so a caller can compare the results bit for bit. Both passes share one template, leaving
 * the lane type as their only difference.
 */
#include "LaneWidthKernels.h"

#include "amp/AmpModel.h"
#include "amp/FastTanh.h"

#include <type_traits>

namespace torvell
{

namespace
{

using Wide = std::conditional_t<kernelSetHasAvx2, Float8, Float4>;

template <class F>
TORVELL_FORCE_INLINE inline F partOf (LanePart part, const AmpModel& model, float shift, float n, float invN, F x)
{
    // Adding a scalar to these zeros spreads it over F's lanes; an infinite or NaN x makes its own
    // lane's shift, n and invN NaN too.
    const F none = x * 0.0f;
    switch (part)
    {
        case LanePart::tanh: return fastTanhOfFinite (x);
        case LanePart::interstageShaper: return model.interstageShaper.shape (x);
        case LanePart::outputShaper: return model.outputShaper.shape (x);
        case LanePart::crossoverAndPowerCurve: return model.powerStage (x, none + shift, none + n, none + invN);
        case LanePart::preamplifierCurve: return preampCurve.at (x, preampCurveLow, preampCurveStep);
        case LanePart::powerStageCurve: return powerCurve.at (x, powerCurveLow, powerCurveStep);
    }
    return x;
}

TORVELL_KERNEL_ENTRY void inBothWidths (LanePart part, const AmpModel& model, float shift, float n, float invN,
                                        const float* x, size_t count, float* four, float* wide)
{
    for (size_t i = 0; i < count; i += 4)
        storeLanes (four + i, partOf (part, model, shift, n, invN, lanesAt (x + i)));
    // There is no tail loop: with eight lanes, a count of 12 would read and write up to index 15.
    for (size_t i = 0; i < count; i += sizeof (Wide) / sizeof (float))
    {
        Wide v;
        loadLanes (v, x + i);
        storeLanes (wide + i, partOf (part, model, shift, n, invN, v));
    }
}

} // namespace

TORVELL_KERNEL_TABLE (LaneWidthKernels) = { inBothWidths };

} // namespace torvell
