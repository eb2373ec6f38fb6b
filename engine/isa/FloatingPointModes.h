#pragma once

#include "isa/Processor.h"

#include <cstdint>

#if TORVELL_X86
#include <xmmintrin.h>
#endif

namespace torvell
{

// The processor's floating-point control word for the engine's arithmetic: MXCSR on x86, which
// governs the SSE and the AVX instructions alike, and FPCR on 64-bit ARM, which governs the scalar
// and the NEON instructions. Targets without a form here read 0 and ignore writes.
using FloatingPointControl = std::uint32_t;

#if TORVELL_X86
// Flush-to-zero (bit 15) and denormals-are-zero (bit 6).
inline constexpr FloatingPointControl flushSubnormalsBits = 0x8040u;
// The modes (bits 6 to 15: the two above, the exception masks and the rounding); the six bits
// below them record exceptions raised so far.
inline constexpr FloatingPointControl floatingPointModeBits = 0xffc0u;

inline FloatingPointControl readFloatingPointControl() noexcept { return _mm_getcsr(); }
inline void writeFloatingPointControl (FloatingPointControl word) noexcept { _mm_setcsr (word); }
#elif TORVELL_ARM64
// Flush-to-zero (bit 24), which treats subnormal inputs as zero as well as flushing results. FPCR
// holds modes only (its upper 32 bits are reserved; the exceptions raised are recorded in FPSR).
inline constexpr FloatingPointControl flushSubnormalsBits = 1u << 24;
inline constexpr FloatingPointControl floatingPointModeBits = 0xffffffffu;

inline FloatingPointControl readFloatingPointControl() noexcept
{
    std::uint64_t fpcr = 0;
    __asm__ __volatile__ ("mrs %0, fpcr" : "=r"(fpcr));
    return static_cast<FloatingPointControl> (fpcr);
}
inline void writeFloatingPointControl (FloatingPointControl word) noexcept
{
    const std::uint64_t fpcr = word;
    __asm__ __volatile__ ("msr fpcr, %0" : : "r"(fpcr));
}
#else
// No form for this target yet: the engine runs in the caller's modes.
inline constexpr FloatingPointControl flushSubnormalsBits = 0u;
inline constexpr FloatingPointControl floatingPointModeBits = 0u;

inline FloatingPointControl readFloatingPointControl() noexcept { return 0u; }
inline void writeFloatingPointControl (FloatingPointControl) noexcept {}
#endif

// Subnormal results and inputs count as zero while it lives; the caller gets its own control word
// back, bit for bit, when it ends. A caller that already flushes pays one read of the register.
class FlushSubnormalsScope
{
public:
    FlushSubnormalsScope() noexcept : callers (readFloatingPointControl())
    {
        if ((callers & flushSubnormalsBits) != flushSubnormalsBits)
            writeFloatingPointControl (callers | flushSubnormalsBits);
    }

    ~FlushSubnormalsScope()
    {
        if ((callers & flushSubnormalsBits) != flushSubnormalsBits)
            writeFloatingPointControl (callers);
    }

    FlushSubnormalsScope (const FlushSubnormalsScope&) = delete;
    FlushSubnormalsScope& operator= (const FlushSubnormalsScope&) = delete;

private:
    const FloatingPointControl callers;
};

} // namespace torvell
