#pragma once

#include "EqParams.h"

#include <cstdint>

namespace torvell
{

// Four-band equaliser of one channel. Placeholder: the parameter glide is real, the filters are not yet.
class FourBandEq
{
public:
    void prepare (double fs);
    void setTargets (const EqParams& e);
    void updateRamp();
    float process (float x);
    void clearHistory();

    // Reads for the deferred-increase policy; k is 0..3 for the four gains.
    bool isInitialised() const { return initialised; }
    float targetGain (int k) const { return target[k]; }
    uint32_t glideCountdown() const { return countdown; }
    float gainStep (int k) const { return step[k]; }

    const EqParams& currentParams() const { return current; }
    uint32_t glideSteps() const { return steps; }

private:
    double rate = 1.0;
    EqParams current;
    EqParams target;
    EqParams step;
    uint32_t steps = 1;
    uint32_t countdown = 0;
    bool initialised = false;

    void computeCoefficients();
};

} // namespace torvell
