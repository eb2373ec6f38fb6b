#pragma once

// Marks the filters' functions to be inlined into every caller. The model loops are built twice,
// once for AVX2 and FMA, and their flatten attribute does not always reach a callee the compiler
// has not yet prepared; a copy left out of line would then run the baseline build's arithmetic
// (no FMA) inside the AVX2 loop, and one loop's results would differ from another's.
#define TORVELL_HALFBAND_INLINE inline __attribute__ ((always_inline))
