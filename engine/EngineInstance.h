#pragma once

#include "ChannelStrip.h"
#include "PortTable.h"
#include "Ramps.h"
#include "SwitchCrossfader.h"
#include "booster/BoosterStage.h"
#include "spatial/SpatialStereo.h"

#include <cstdint>

namespace torvell
{

// The whole state of one engine instance, in one fixed-size record with no heap memory of its own.
struct EngineInstance
{
    double sampleRate = 0.0;
    SpatialStereo spatial;
    BoosterStage booster[2];
    ChannelStrip strip[2];
    SwitchCrossfader<int32_t> eqPosition;
    SwitchCrossfader<uint8_t> ampMode;
    LinearRamp power;
    float* ports[portCount] = {};
    float previousReset = 0.0f;
    uint8_t active = 1;
    uint8_t previousSpeakerOn = 1;
    uint32_t pendingIncrease = 0;
    uint32_t pendingThreshold = 0;
    uint32_t eqUpdateCounter = 0;
};

// Clears the signal memory of every stage, leaving settings, ramps and counters alone.
void activateInstance (EngineInstance& e);

// Processes n frames from the connected input ports to the output ports.
void runInstance (EngineInstance& e, uint32_t n);

} // namespace torvell
