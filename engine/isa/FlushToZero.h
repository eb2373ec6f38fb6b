#pragma once

#include "isa/Processor.h"

#if TORVELL_X86
#include <xmmintrin.h>
#endif

namespace torvell
{

// Sets the calling thread's floating-point modes as the plug-in's audio callback runs the engine:
// results and operands too small for a normal number read as zero (x86: flush-to-zero and
// denormals-are-zero; 64-bit ARM: the flush-to-zero bit, which covers both). Elsewhere nothing.
inline void flushSubnormalsToZero()
{
#if TORVELL_X86
    _mm_setcsr (_mm_getcsr() | 0x8040u);
#elif TORVELL_ARM64
    unsigned long fpcr = 0;
    __asm__ __volatile__ ("mrs %0, fpcr" : "=r"(fpcr));
    __asm__ __volatile__ ("msr fpcr, %0" : : "r"(fpcr | (1ul << 24)));
#endif
}

} // namespace torvell
