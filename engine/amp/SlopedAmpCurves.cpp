#include "amp/AmpCurves.h"

namespace torvell
{

// The plain tables are constant-initialised, so they are complete before these are built.
const SlopedCurve<ampCurvePoints> preampCurve { PreampCurve };
const SlopedCurve<ampCurvePoints> powerCurve { PowerCurve };

} // namespace torvell
