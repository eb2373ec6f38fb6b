#pragma once

#include <cstdint>

namespace torvell
{

struct EngineInstance;
struct BlockControls;

// Hands this block's gain and EQ targets to the ramps. Decreases start at once; increases wait
// until they have been pending for the threshold and nothing is still falling, so a rise never
// overlaps a fall (which would otherwise produce a momentary level jump).
void applyGainTargets (EngineInstance& e, const BlockControls& c, uint32_t frames);

} // namespace torvell
