#pragma once

#include "RandomSignal.h"
#include "SpatialResponses.h"
#include "spatial/SpatialStereo.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace torvell::test
{

inline const float* spatialResponse (int channel)
{
    return channel == 0 ? resources::spatialResponseLeft : resources::spatialResponseRight;
}

// A prepared stage, switched on and with its fade-in finished on silence, so the next sample is
// processed at full wet from an empty convolver.
inline std::unique_ptr<SpatialStereo> settledSpatial (double rate = 48000.0)
{
    auto s = std::make_unique<SpatialStereo>();
    s->prepare (rate);
    s->setOn (true);
    while (s->rampCountdown > 0)
    {
        float l = 0.0f;
        float r = 0.0f;
        s->process (l, r);
    }
    return s;
}

// What the stage adds to each side: (L + R) convolved with 0.01 times that side's whole response,
// computed directly in double precision.
inline std::vector<double> directAmbience (const std::vector<float>& left, const std::vector<float>& right,
                                           int channel)
{
    const float* h = spatialResponse (channel);
    const size_t n = left.size();
    std::vector<double> sum (n);
    for (size_t t = 0; t < n; ++t)
        sum[t] = static_cast<double> (left[t]) + static_cast<double> (right[t]);

    std::vector<double> y (n, 0.0);
    for (size_t t = 0; t < n; ++t)
    {
        double acc = 0.0;
        const size_t taps = t + 1 < size_t (resources::spatialResponseLength) ? t + 1
                                                                              : size_t (resources::spatialResponseLength);
        for (size_t k = 0; k < taps; ++k)
            acc += static_cast<double> (h[k]) * sum[t - k];
        y[t] = 0.01 * acc;
    }
    return y;
}

// Runs a stereo stream through the stage in place, one setOn per block of the given size.
inline void runBlocks (SpatialStereo& s, std::vector<float>& left, std::vector<float>& right, bool on,
                       size_t blockSize = 32)
{
    for (size_t t = 0; t < left.size(); ++t)
    {
        if (t % blockSize == 0)
            s.setOn (on);
        s.process (left[t], right[t]);
    }
}

} // namespace torvell::test
