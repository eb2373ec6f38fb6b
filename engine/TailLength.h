#pragma once

#include "SpatialResponses.h"
#include "cabinet/ImpulseResponseBank.h"

#include <cstdint>

namespace torvell
{

// How long the output rings on after the input stops, in frames at any rate. The booster's and
// the amplifier's 4x round trips each spread a sample over about 80 host frames around their
// 39.75-frame delay; the speaker response and then the ambience response follow, both used as
// stored at every rate. Measured in the engine tests: past this the ring is below -100 dB of the
// burst that caused it, and the amplifier's slow recovery from a loud burst below -60 dB.
inline constexpr uint32_t oversamplerSpreadFrames = 80;
inline constexpr uint32_t tailFrames = 2 * oversamplerSpreadFrames + cabinetResponseLength
                                       + static_cast<uint32_t> (resources::spatialResponseLength);

} // namespace torvell
