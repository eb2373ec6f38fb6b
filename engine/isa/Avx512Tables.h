#pragma once

// Which kernel tables run their AVX-512 build on the avx512 path. Every table is built for AVX-512,
// but a table's AVX-512 build runs only where it has been measured to pay against its AVX2 build on
// a processor with AVX-512; elsewhere the AVX2 build serves on that path, and the processor runs
// the loops it has been measured with. A table not named here gets the default.
//
// Building with TORVELL_AVX512_EVERY_TABLE (the CMake option of that name) runs every table's
// AVX-512 build, to measure and test them against the AVX2 builds.

#ifndef TORVELL_AVX512_EVERY_TABLE
#define TORVELL_AVX512_EVERY_TABLE 0
#endif

namespace torvell
{

struct AmpModelKernels;
struct BoosterModelKernels;
struct ConvolutionKernels;

template <class Table>
inline constexpr bool avx512BuildServes = TORVELL_AVX512_EVERY_TABLE != 0;

// None of the engine's tables has been measured on a processor with AVX-512 yet (the development
// machine's has none), so each runs its AVX2 build there for now.
// The amplifier's output stage takes eight lanes in the AVX2 build only (`wide` in its kernel
// source); its AVX-512 build would run it four lanes wide, one channel at a time.
template <>
inline constexpr bool avx512BuildServes<AmpModelKernels> = TORVELL_AVX512_EVERY_TABLE != 0;
// The booster's model loop is one chain of double-precision steps in two lanes: wider registers
// have nothing to fill there; only its halfband filters could gain.
template <>
inline constexpr bool avx512BuildServes<BoosterModelKernels> = TORVELL_AVX512_EVERY_TABLE != 0;
// The transforms and products are throughput work in eight lanes, the likeliest to gain from the
// 32 registers and the wider permutes, and to lose on processors that run 512-bit operations at
// half rate.
template <>
inline constexpr bool avx512BuildServes<ConvolutionKernels> = TORVELL_AVX512_EVERY_TABLE != 0;

} // namespace torvell
