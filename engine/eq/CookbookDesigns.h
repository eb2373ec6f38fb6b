#pragma once

#include "eq/BiquadSection.h"

namespace torvell
{

// Bristow-Johnson cookbook sections, designed in double precision at sample rate fs.
// Shelf frequencies are capped at 0.45 fs; peak frequencies are capped there and floored at 20 Hz.
BiquadCoefficients designLowShelf (double gainDb, double freqHz, double q, double fs);
BiquadCoefficients designHighShelf (double gainDb, double freqHz, double q, double fs);
BiquadCoefficients designPeak (double gainDb, double freqHz, double q, double fs);

} // namespace torvell
