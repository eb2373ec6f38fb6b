#pragma once

#include <random>
#include <vector>

namespace torvell
{

// count values uniform in [-1, 1), the same for the same seed.
inline std::vector<float> randomSignal (size_t count, unsigned seed)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> dist (-1.0f, 1.0f);
    std::vector<float> v (count);
    for (auto& x : v)
        x = dist (rng);
    return v;
}

} // namespace torvell
