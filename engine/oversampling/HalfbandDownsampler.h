#pragma once

namespace torvell
{

// 2x decimator through the 55-tap halfband. The line is stored twice over so the newest 55
// samples are always contiguous from `index`.
struct HalfbandDownsampler
{
    static constexpr int length = 55;

    float line[2 * length] = {};
    int index = 0;

    void reset();

    // Two input samples in time order in, one output sample out at half the rate.
    float process (float a, float b);

private:
    void push (float v);
};

} // namespace torvell
