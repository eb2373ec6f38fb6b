#pragma once

#include <cstdint>

#if defined(__x86_64__) || defined(__i386__) || defined(_M_X64)
#include <xmmintrin.h>
#define TORVELL_HAS_MXCSR 1
#else
#define TORVELL_HAS_MXCSR 0
#endif

namespace torvell
{

// The processor's floating-point control word for the engine's arithmetic: MXCSR on x86, which
// governs the SSE and the AVX instructions alike. Targets without a form here read 0 and ignore
// writes.
using FloatingPointControl = std::uint32_t;

#if TORVELL_HAS_MXCSR
// Flush-to-zero (bit 15) and denormals-are-zero (bit 6).
inline constexpr FloatingPointControl flushSubnormalsBits = 0x8040u;
// The modes (bits 6 to 15: the two above, the exception masks and the rounding); the six bits
// below them record exceptions raised so far.
inline constexpr FloatingPointControl floatingPointModeBits = 0xffc0u;

inline FloatingPointControl readFloatingPointControl() noexcept { return _mm_getcsr(); }
inline void writeFloatingPointControl (FloatingPointControl word) noexcept { _mm_setcsr (word); }
#else
// No form for this target yet: the engine runs in the caller's modes. AArch64 would read and write
// FPCR here, with flush-to-zero in bit 24.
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
