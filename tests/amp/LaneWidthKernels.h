#pragma once

#include "isa/Kernels.h"

#include <cstddef>

namespace torvell
{

struct AmpModel;

// The amplifier's stateless parts, each built once per instruction set as the model loop is
// (LaneWidthKernels.cpp).
enum class LanePart
{
    tanh,
    interstageShaper,
    outputShaper,
    crossoverAndPowerCurve, // at the shift, slope and reciprocal given
    preamplifierCurve,
    powerStageCurve,
};

struct LaneWidthKernels
{
    // The part over x[0 .. count) (count a multiple of 8), four lanes at a time into four and the
    // widest lanes this build's model loop uses at a time into wide: eight in the AVX2 build, four
    // in the others.
    void (*inBothWidths) (LanePart part, const AmpModel& model, float shift, float n, float invN, const float* x,
                          size_t count, float* four, float* wide);
};

TORVELL_KERNEL_TABLES (LaneWidthKernels)

} // namespace torvell
