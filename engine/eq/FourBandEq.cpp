#include "eq/FourBandEq.h"

#include <cmath>

namespace torvell
{

void FourBandEq::prepare (double fs)
{
    rate = fs > 1.0 ? fs : 1.0;
    clearHistory();
    const double updates = std::round (rate * 0.025 / 16.0);
    steps = updates < 1.0 ? 1u : static_cast<uint32_t> (updates);
    countdown = 0;
    initialised = false;
}

void FourBandEq::setTargets (const EqParams& e)
{
    if (! initialised)
    {
        current = e;
        target = e;
        countdown = 0;
        computeCoefficients();
        initialised = true;
        return;
    }

    bool changed = false;
    for (int k = 0; k < EqParams::count; ++k)
    {
        if (! (e[k] == target[k]))
        {
            target[k] = e[k];
            changed = true;
        }
    }
    if (! changed)
        return;

    countdown = steps;
    for (int k = 0; k < EqParams::count; ++k)
        step[k] = (target[k] - current[k]) / static_cast<float> (steps);
}

void FourBandEq::updateRamp()
{
    if (countdown == 0)
        return;
    for (int k = 0; k < EqParams::count; ++k)
        current[k] += step[k];
    if (--countdown == 0)
        current = target;
    computeCoefficients();
}

float FourBandEq::process (float x) { return x; }

void FourBandEq::clearHistory() {}

void FourBandEq::computeCoefficients() {}

} // namespace torvell
