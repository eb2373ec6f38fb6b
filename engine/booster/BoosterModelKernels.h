#pragma once

#include "booster/TransistorStage.h"
#include "isa/Kernels.h"

namespace torvell
{

// The circuit model over a run of at most maxRunFrames host samples, built once per instruction
// set (BoosterModelKernels.cpp): each wet input is raised to four model-rate samples, the model
// steps, and the results come back down to the host rate. The paths may differ in the last bits:
// the newer one fuses multiply-adds.
struct BoosterModelKernels
{
    // Both channels, their circuits stepped together in two lanes. Both stages are prepared for
    // the same rate: the left one's coefficients serve both.
    void (*pair) (TransistorStage& left, TransistorStage& right, const float* wetL, const float* wetR,
                  float* yL, float* yR, int count, int voicing);
    // One channel, for the frames in which the other one is faded out.
    void (*single) (TransistorStage& stage, const float* wet, float* y, int count, int voicing);
};

TORVELL_KERNEL_TABLES (BoosterModelKernels)

} // namespace torvell
