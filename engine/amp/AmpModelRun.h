#pragma once

#include "isa/InstructionSet.h"

namespace torvell
{

struct AmpModel;

// Both channels' amplifier models over a run of at most maxRunFrames host samples, with each
// frame's output-stage age: the oversamplers raise every input to four model-rate samples, the
// two models step in lockstep, and the results come back down to the host rate.
using AmpModelRun = void (*) (AmpModel& left, AmpModel& right, const float* xL, const float* xR,
                              const float* ageL, const float* ageR, float* yL, float* yR, int count);

AmpModelRun ampModelRunFor (InstructionSet set);

} // namespace torvell
