#pragma once

namespace torvell
{

// tanh sampled every 0.012 from 0 to 6: each entry is (value, step to the next value); the last
// step is 0. Generated data, shared by every instance.
inline constexpr int tanhTableSize = 501;
inline constexpr float tanhRowsPerUnit = 83.333336f; // 1 / 0.012
extern const float TanhTable[tanhTableSize][2];

} // namespace torvell
