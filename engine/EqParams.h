#pragma once

namespace torvell
{

// The six values handed to both equalisers each block: four gains in dB, two centres as log2(Hz).
struct EqParams
{
    enum Index { lowGain = 0, lowMidGain, highMidGain, highGain, lowMidFreq, highMidFreq, count };

    float value[count] = { 0.0f, 0.0f, 0.0f, 0.0f, 8.9657842846620870f, 10.550746785383243f };

    float& operator[] (int k) { return value[k]; }
    float operator[] (int k) const { return value[k]; }
};

} // namespace torvell
