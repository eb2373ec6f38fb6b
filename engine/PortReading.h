#pragma once

#include <cstdint>

namespace torvell
{

// How the engine reads a control float. A null pointer means the port is unconnected.
bool readSwitch (const float* port, bool unconnected);

// Rounded half away from zero; non-finite or out-of-int32 values count as 0; then clamped.
int readChoice (const float* port, int lo, int hi, int unconnected);

// Clamped, snapped to a 0.5 dB grid, clamped again. A non-finite value reads as `unconnected`.
float readLevelDb (const float* port, float lo, float hi, float unconnected);

// Clamped, no rounding. A non-finite value reads as `unconnected`.
float readPlain (const float* port, float lo, float hi, float unconnected);

} // namespace torvell
