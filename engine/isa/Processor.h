#pragma once

// The processor family this file is compiled for, and the compiler attributes the vector code
// relies on. Every processor condition of the engine lives in this folder; the stages include
// the vocabulary (Lanes.h and its neighbours) and never test the processor themselves.
#if defined(__x86_64__) || defined(__i386__)
#define TORVELL_X86 1
#define TORVELL_ARM64 0
#elif defined(__aarch64__)
#define TORVELL_X86 0
#define TORVELL_ARM64 1
#else
#define TORVELL_X86 0
#define TORVELL_ARM64 0
#endif

// Which back end the vector forms use: the processor's own instructions where this folder has
// them (SSE on x86, NEON on 64-bit ARM), else the compiler's generic vectors, which any target
// compiles. TORVELL_GENERIC_VECTORS forces the generic forms, to test them on a machine that has
// one of the others.
#if TORVELL_X86 && defined(__SSE2__) && ! defined(TORVELL_GENERIC_VECTORS)
#define TORVELL_VECTORS_SSE 1
#define TORVELL_VECTORS_NEON 0
#elif TORVELL_ARM64 && ! defined(TORVELL_GENERIC_VECTORS)
#define TORVELL_VECTORS_SSE 0
#define TORVELL_VECTORS_NEON 1
#else
#define TORVELL_VECTORS_SSE 0
#define TORVELL_VECTORS_NEON 0
#endif

// Inlined into every caller, also where the compiler inlines nothing else. A kernel is compiled
// once per instruction set (Kernels.h), and a helper left out of line would be one build's copy
// of it, picked by the linker for all: the other build would run its arithmetic. Written after
// `inline` on functions and after the parameters on lambdas.
#define TORVELL_FORCE_INLINE __attribute__ ((always_inline))
