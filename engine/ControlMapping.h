#pragma once

#include "EqParams.h"

namespace torvell
{

struct EngineInstance;

// Everything run needs from the control ports, read once at the start of a block.
struct BlockControls
{
    bool boosterOn = true;
    bool ampOn = true;
    bool speakerOn = true;
    bool spatialOn = false;
    bool stereoDrive = true;
    int boosterMode = 2;
    int eqPosition = 3;
    int voice[2] = { 0, 0 };
    float boosterInputGain = 1.0f;
    float boosterOutputGain = 1.0f;
    float driveGain = 1.0f;
    float outputGain = 1.0f;
    float age = 1.0f;
    float resetValue = 0.0f;
    EqParams eq;
};

// Gain of a level in dB, in single precision as 10^(d * 0.05).
float gainFromDb (float db);

// The pad of a choice index: 0, -20 or -40 dB.
float padDb (int index);

BlockControls readControls (const EngineInstance& e);

} // namespace torvell
