#pragma once

#include "isa/FloatingPointModes.h"

#include <cmath>
#include <cstddef>

namespace torvell::test
{

// Leaves flush-to-zero and denormals-are-zero off in the calling thread while it lives, as many
// hosts leave them, and puts the thread's own modes back afterwards.
class CallerModesOff
{
public:
    CallerModesOff() : saved (readFloatingPointControl()) { writeFloatingPointControl (word()); }
    ~CallerModesOff() { writeFloatingPointControl (saved); }
    CallerModesOff (const CallerModesOff&) = delete;
    CallerModesOff& operator= (const CallerModesOff&) = delete;

    // The control word set in the calling thread.
    FloatingPointControl word() const { return saved & ~flushSubnormalsBits; }

    // Whether the thread's modes are still the ones set; the exception flags may have changed.
    bool unchanged() const
    {
        return (readFloatingPointControl() & floatingPointModeBits) == (word() & floatingPointModeBits);
    }

private:
    const FloatingPointControl saved;
};

// Read with denormals-are-zero off, as CallerModesOff leaves it, or every subnormal reads as zero.
inline std::size_t countSubnormal (const float* samples, std::size_t n)
{
    std::size_t count = 0;
    for (std::size_t i = 0; i < n; ++i)
        count += std::fpclassify (samples[i]) == FP_SUBNORMAL ? 1 : 0;
    return count;
}

} // namespace torvell::test
