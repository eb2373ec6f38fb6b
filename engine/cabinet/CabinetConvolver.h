#pragma once

#include <cstdint>

namespace torvell
{

// Zero-latency speaker cabinet of one channel. Pass-through placeholder.
struct CabinetConvolver
{
    uint32_t staggerUnit = 0;
    uint32_t crossfadeLength = 2;
    int requestedVoice = 0;

    void prepare (double sampleRate);
    void reset();
    void setRequestedVoice (int v) { requestedVoice = v; }
    float processSample (float x);
};

} // namespace torvell
