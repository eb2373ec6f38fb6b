#pragma once

#include "isa/Kernels.h"
#include "oversampling/Oversampler4x.h"

#include <cstdint>

namespace torvell
{

// The oversamplers' round trip as the models run it, built once per instruction set like them
// (RoundTripKernels.cpp): both channels through the stereo forms in runs of maxRunFrames.
struct RoundTripKernels
{
    void (*stereo) (Oversampler4x& left, Oversampler4x& right, float* l, float* r, uint32_t n);
};

TORVELL_KERNEL_TABLES (RoundTripKernels)

} // namespace torvell
