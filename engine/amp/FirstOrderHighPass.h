#pragma once

namespace torvell
{

// Bilinear first-order high-pass in transposed direct form II. The state lives with its owner so
// one coefficient set can be read by code that keeps its states side by side.
struct FirstOrderHighPass
{
    float b0 = 1.0f;
    float b1 = -1.0f;
    float a1 = 0.0f;

    // g is twice the sample rate, the bilinear transform's constant.
    void design (float cornerHz, float g);

    float process (float x, float& state) const
    {
        const float y = b0 * x + state;
        state = b1 * x - a1 * y;
        return y;
    }
};

} // namespace torvell
