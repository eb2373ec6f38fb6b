#pragma once

#include "isa/Kernels.h"

namespace torvell
{

struct AmpModel;

// The amplifier's model loop, built once per instruction set (AmpModelKernels.cpp).
struct AmpModelKernels
{
    // Both channels' models over a run of at most maxRunFrames host samples, with each frame's
    // output-stage age: the oversamplers raise every input to four model-rate samples, the two
    // models step in lockstep, and the results come back down to the host rate.
    void (*run) (AmpModel& left, AmpModel& right, const float* xL, const float* xR, const float* ageL,
                 const float* ageR, float* yL, float* yR, int count);
};

TORVELL_KERNEL_TABLES (AmpModelKernels)

} // namespace torvell
