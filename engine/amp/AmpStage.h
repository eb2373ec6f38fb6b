#pragma once

#include "Ramps.h"
#include "amp/AmpModel.h"

#include <cstdint>

namespace torvell
{

struct ChannelStrip;

// What the amplifier stage uses of one channel: its model and its drive and age ramps.
struct AmpChannel
{
    AmpModel& model;
    GainRamp& drive;
    LinearRamp& age;
};

// The amplifier stage of the frame loop, for both channels at once. Always steps both channels'
// drive and age ramps; while the amplifier is in, l and r are replaced by the stage output, and
// while it is out they pass untouched. In stereo drive the right model sees the inverted signal
// and its output is inverted back; modeFade scales the right output only.
void runAmpChannels (AmpChannel left, AmpChannel right, float& l, float& r,
                     bool ampOn, bool stereoDrive, float modeFade);

// runAmpChannels over count consecutive frames in place, each with its own stereo-drive flag and
// mode fade, with the same results.
void runAmpChannelsRun (AmpChannel left, AmpChannel right, float* l, float* r, uint32_t count,
                        bool ampOn, const bool* stereoDrive, const float* modeFade);

// runAmpChannelsRun on the two channel strips.
void runAmpStageRun (ChannelStrip& left, ChannelStrip& right, float* l, float* r, uint32_t count,
                     bool ampOn, const bool* stereoDrive, const float* modeFade);

} // namespace torvell
