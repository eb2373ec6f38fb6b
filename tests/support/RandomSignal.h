#pragma once

#include <cstddef>
#include <random>
#include <vector>

namespace torvell::test
{

// count values uniform in [-amplitude, amplitude), the same for the same seed.
inline std::vector<float> randomSignal (size_t count, unsigned seed, float amplitude = 1.0f)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> dist (-amplitude, amplitude);
    std::vector<float> v (count);
    for (auto& x : v)
        x = dist (rng);
    return v;
}

} // namespace torvell::test
