#pragma once

#include "Ramps.h"
#include "amp/AmpModel.h"
#include "cabinet/CabinetConvolver.h"
#include "eq/FourBandEq.h"

namespace torvell
{

// Everything one channel owns after the booster: amplifier, equaliser, cabinet and their ramps.
struct ChannelStrip
{
    AmpModel amp;
    FourBandEq eq;
    CabinetConvolver cabinet;
    GainRamp drive;
    GainRamp output;
    LinearRamp age;
    LinearRamp cabinetMix;
};

} // namespace torvell
