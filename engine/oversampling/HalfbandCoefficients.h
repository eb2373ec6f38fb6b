#pragma once

namespace torvell
{

// The 14 distinct outer taps of the 55-tap linear-phase halfband FIR. The full response is
// h[27] = 0.5, h[2k] = h[54 - 2k] = halfbandTaps[k], and zero at every other odd index.
inline constexpr int halfbandTapCount = 14;
inline constexpr float halfbandTaps[halfbandTapCount] = {
    -0.00047299234f, 0.000854246f,   -0.0015780098f, 0.0026667183f, -0.0042250426f,
    0.0063982825f,   -0.009363102f,  0.0133911725f,  -0.01890346f,  0.02669105f,
    -0.038420666f,   0.05847167f,    -0.10296311f,   0.31745327f,
};

// An output of either filter reads the input it belongs to and the 27 before it.
inline constexpr int halfbandHistory = 27;

} // namespace torvell
