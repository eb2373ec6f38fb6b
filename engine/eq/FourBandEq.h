#pragma once

#include "EqParams.h"
#include "eq/BiquadSection.h"

#include <cstdint>

namespace torvell
{

// Frames between two steps of the equaliser's parameter glide; the block loop counts them.
inline constexpr uint32_t eqUpdateInterval = 16;

// Four-band equaliser of one channel: low shelf, two peaks, high shelf in series, in double
// precision. Parameters glide every eqUpdateInterval frames (updateRamp) in dB and in log2 of the
// frequency.
class FourBandEq
{
public:
    enum Section { lowShelf = 0, lowMidPeak, highMidPeak, highShelf, sectionCount };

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
    const BiquadSection& section (int i) const { return sections[i]; }

    // Every section is the identity (b0 = 1, b1 = a1, b2 = a2), as at 0 dB in all four bands.
    bool isIdentity() const { return identity; }

private:
    friend void equalisePairRun (FourBandEq&, FourBandEq&, float*, float*, uint32_t);

    double rate = 1.0;
    BiquadSection sections[sectionCount];
    EqParams current;
    EqParams target;
    EqParams step;
    uint32_t countdown = 0;
    uint32_t steps = 1;
    bool initialised = false;
    bool identity = true;

    void computeCoefficients();
};

} // namespace torvell
