#include "eq/FourBandEq.h"

#include "Ramps.h"
#include "eq/CookbookDesigns.h"

#include <cmath>

namespace torvell
{

namespace
{

constexpr double lowShelfHz = 120.0;
constexpr double highShelfHz = 700.0;
// Every band uses Q = 0.7 as a float; the shelves' 2Q is then the float value of 1.4.
constexpr double bandQ = static_cast<double> (0.7f);

} // namespace

void FourBandEq::prepare (double fs)
{
    rate = fs > 1.0 ? fs : 1.0;
    clearHistory();
    steps = roundedLength (rate, 0.025 / static_cast<double> (eqUpdateInterval), 1);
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

    // Every value restarts from where it is, so one still gliding takes the full new glide too.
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

float FourBandEq::process (float x)
{
    // Each section works in double; what passes between sections is rounded to float.
    float sample = x;
    double y = 0.0;
    for (auto& s : sections)
    {
        y = s.process (static_cast<double> (sample));
        sample = static_cast<float> (y);
    }

    // A non-finite sample would otherwise stay in the recursion for good: it still comes out
    // non-finite, but the filters restart from silence on the next sample.
    if (! std::isfinite (y))
        clearHistory();
    return sample;
}

void FourBandEq::clearHistory()
{
    for (auto& s : sections)
        s.clearHistory();
}

void FourBandEq::computeCoefficients()
{
    const double lowMidHz = static_cast<double> (std::exp2 (current[EqParams::lowMidFreq]));
    const double highMidHz = static_cast<double> (std::exp2 (current[EqParams::highMidFreq]));

    sections[lowShelf].c = designLowShelf (current[EqParams::lowGain], lowShelfHz, bandQ, rate);
    sections[lowMidPeak].c = designPeak (current[EqParams::lowMidGain], lowMidHz, bandQ, rate);
    sections[highMidPeak].c = designPeak (current[EqParams::highMidGain], highMidHz, bandQ, rate);
    sections[highShelf].c = designHighShelf (current[EqParams::highGain], highShelfHz, bandQ, rate);

    identity = true;
    for (const auto& s : sections)
        identity = identity && s.c.b0 == 1.0 && s.c.b1 == s.c.a1 && s.c.b2 == s.c.a2;
}

} // namespace torvell
