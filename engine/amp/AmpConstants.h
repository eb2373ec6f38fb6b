#pragma once

#include "Pi.h"

namespace torvell
{

// Circuit-derived constants of the valve amplifier, in single precision.
inline constexpr float ampTwoPi = static_cast<float> (2.0 * pi);

inline constexpr float ampHighPass1Hz = 15.45986f;     // after the preamplifier valve
inline constexpr float ampHighPass2Hz = 5.627225f;     // into the output valves
inline constexpr float ampHighPass3Hz = 18.38648f;     // output transformer

// Input coupling: the corner moves from B (at rest) towards A as the signal swings far negative.
inline constexpr float ampInputCornerAHz = 15.95863f;
inline constexpr float ampInputCornerBHz = 0.14968896f;
inline constexpr float ampInputDetectorGain = 39.8f;
inline constexpr float ampInputDetectorOffset = -8.08444f;
inline constexpr float ampInputLimit = 1.0f;

// Interstage coupling between the preamplifier and the output stage.
inline constexpr float ampInterstageCornerAHz = 2.9547713f;
inline constexpr float ampInterstageCornerBHz = 6.965175f;
inline constexpr float ampInterstageDetectorGain = 5.21753f;
inline constexpr float ampInterstageDetectorOffset = -0.15481776f;
inline constexpr float ampInterstageLimit = 0.3f;

inline constexpr float ampBiasCornerHz = 1.1329281f;
inline constexpr float ampBiasThreshold = 0.10082967f;
inline constexpr float ampBiasScale = 1.8723977f;

inline constexpr float ampCrossoverSlopePerAge = 3.4004784f;
inline constexpr float ampCrossoverLimit = 0.15f;
inline constexpr float ampOutputLimit = 1.0f;

// The stage's fixed -10 dB, applied to its output only while the amplifier is in.
inline constexpr float ampOutputScale = 0.31622776f;

} // namespace torvell
