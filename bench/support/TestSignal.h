#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace torvell::bench
{

// A deterministic stand-in for a guitar: decaying plucked notes with harmonics and a little
// noise, peaking near 0.35, different on the two channels. Computed once, outside any timing.
struct StereoSignal
{
    std::vector<float> left;
    std::vector<float> right;
};

StereoSignal makeGuitarSignal (size_t frames, double rate);

} // namespace torvell::bench
