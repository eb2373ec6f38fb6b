#pragma once

namespace torvell
{

// 2x interpolator: zero-stuffing with gain 2 through the 55-tap halfband, in polyphase form.
// The line is stored twice over so the newest 28 samples are always contiguous from `index`.
struct HalfbandUpsampler
{
    static constexpr int length = 28;

    float line[2 * length] = {};
    int index = 0;

    void reset();

    // One input sample in, two output samples out at twice the rate; `first` precedes `second`.
    void process (float x, float& first, float& second);
};

} // namespace torvell
