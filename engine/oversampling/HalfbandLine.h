#pragma once

#include "oversampling/HalfbandCoefficients.h"
#include "oversampling/PairRegrouping.h"

#include <cstring>

namespace torvell
{

// A filter's inputs in time order, in a linear buffer: the 27 an output needs from before, then
// the new ones a run appends. Only when the room after them is used up do the newest 27 move back
// to the start, so a run computes straight from the buffer and the moves are short and rare.
inline constexpr int halfbandRoom = 64;
// The last lanes of a run may read up to seven places past its newest input.
inline constexpr int halfbandLineSize = halfbandHistory + halfbandRoom + halfbandLaneCount;

// Whether count more inputs after the newest at fill - 1 would run past the room.
TORVELL_FORCE_INLINE inline bool halfbandLineIsFull (int fill, int count) { return fill + count > halfbandHistory + halfbandRoom; }

// The newest 27 inputs, before fill, to the start of the line.
TORVELL_FORCE_INLINE inline void moveHistoryToStart (float* line, int fill)
{
    std::memmove (line, line + fill - halfbandHistory, halfbandHistory * sizeof (float));
}

} // namespace torvell
