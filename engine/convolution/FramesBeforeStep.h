#pragma once

#include <cstdint>

namespace torvell
{

// How many of the `remaining` frames of a run a convolver at `index` of its block takes before
// its next step falls due at `trigger`: the frames it can take as one segment.
inline uint32_t framesBeforeStep (uint64_t index, uint64_t trigger, uint32_t remaining)
{
    const uint64_t untilStep = trigger - index;
    return static_cast<uint32_t> (untilStep < remaining ? untilStep : remaining);
}

} // namespace torvell
