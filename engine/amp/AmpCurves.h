#pragma once

#include "amp/SlopedCurve.h"

namespace torvell
{

// The two valve transfer curves, generated data on uniform grids of 4999 points.
inline constexpr int ampCurvePoints = 4999;

// Preamplifier: inverting, over [-1, 1].
inline constexpr float preampCurveLow = -1.0f;
inline constexpr float preampCurveStep = 0.00040016006f;
extern const float PreampCurve[ampCurvePoints];

// Push-pull power stage: inverting and odd, over [-0.15, 0.15].
inline constexpr float powerCurveLow = -0.15f;
inline constexpr float powerCurveStep = 6.002401e-05f;
extern const float PowerCurve[ampCurvePoints];

// The two curves as the model reads them, built from the tables above when the library loads.
extern const SlopedCurve<ampCurvePoints> preampCurve;
extern const SlopedCurve<ampCurvePoints> powerCurve;

} // namespace torvell
