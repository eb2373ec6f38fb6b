#pragma once

#include "eq/FourBandEq.h"

#include <cstdint>

namespace torvell
{

// FourBandEq::process of the left equaliser on each of l and of the right one on each of r, over
// count samples, the two channels' sections stepping together in the two lanes of one register.
// Each lane does the operations of the one-channel form in the same order: the same output bit
// for bit, and a non-finite sample clears only its own channel's histories.
void equalisePairRun (FourBandEq& left, FourBandEq& right, float* l, float* r, uint32_t count);

} // namespace torvell
