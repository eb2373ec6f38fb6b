#pragma once

#include "Ramps.h"
#include "amp/AmpModel.h"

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

void runAmpStage (ChannelStrip& left, ChannelStrip& right, float& l, float& r,
                  bool ampOn, bool stereoDrive, float modeFade);

} // namespace torvell
