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
    // widest lanes this build's model loop uses at a time into wide: eight in the builds with AVX2,
    // four in the others.
    void (*inBothWidths) (LanePart part, const AmpModel& model, float shift, float n, float invN, const float* x,
                          size_t count, float* four, float* wide);
};

TORVELL_KERNEL_TABLES (LaneWidthKernels)

// The widths are tested as each set's build compiles them, AVX-512's too.
template <>
inline constexpr bool avx512BuildServes<LaneWidthKernels> = true;

} // namespace torvell
