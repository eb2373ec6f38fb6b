#pragma once

namespace torvell
{

struct ChannelStrip;

// The amplifier stage of the frame loop, for both channels at once. Always steps both strips'
// drive and age ramps; l and r are replaced by the stage output.
void runAmpStage (ChannelStrip& left, ChannelStrip& right, float& l, float& r,
                  bool ampOn, bool stereoDrive, float modeFade);

} // namespace torvell
