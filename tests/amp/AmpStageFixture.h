#pragma once

#include "amp/AmpStage.h"

#include <cmath>
#include <complex>
#include <memory>
#include <vector>

namespace torvell::test
{

// Two amplifier channels with their ramps, prepared for a host rate, driven one frame at a time
// through the stage the engine calls.
struct AmpStagePair
{
    std::unique_ptr<AmpModel> leftModel = std::make_unique<AmpModel>();
    std::unique_ptr<AmpModel> rightModel = std::make_unique<AmpModel>();
    GainRamp driveL, driveR;
    LinearRamp ageL, ageR;

    explicit AmpStagePair (double hostRate = 48000.0)
    {
        leftModel->prepare (4.0 * hostRate);
        rightModel->prepare (4.0 * hostRate);
        for (auto* ramp : { &driveL, &driveR })
            ramp->setLength (truncatedLength (hostRate, 0.02));
        for (auto* ramp : { &ageL, &ageR })
            ramp->setLength (truncatedLength (hostRate, 0.02));
    }

    void run (float& l, float& r, bool ampOn = true, bool stereoDrive = false, float modeFade = 1.0f)
    {
        runAmpChannels ({ *leftModel, driveL, ageL }, { *rightModel, driveR, ageR }, l, r, ampOn, stereoDrive,
                        modeFade);
    }

    // The same input on both channels; outputs returned per channel.
    void runSignal (const std::vector<float>& in, std::vector<float>& outL, std::vector<float>& outR,
                    bool stereoDrive = false, float modeFade = 1.0f)
    {
        outL.resize (in.size());
        outR.resize (in.size());
        for (size_t i = 0; i < in.size(); ++i)
        {
            float l = in[i];
            float r = in[i];
            run (l, r, true, stereoDrive, modeFade);
            outL[i] = l;
            outR[i] = r;
        }
    }
};

inline std::vector<float> sine (double amplitude, double hz, double rate, size_t count)
{
    std::vector<float> s (count);
    const double w = 2.0 * M_PI * hz / rate;
    for (size_t i = 0; i < count; ++i)
        s[i] = static_cast<float> (amplitude * std::sin (w * static_cast<double> (i)));
    return s;
}

// Complex amplitude of one frequency over y[start ..]: a whole number of cycles must fit.
inline std::complex<double> component (const std::vector<float>& y, double hz, double rate, size_t start)
{
    std::complex<double> sum = 0.0;
    const double w = 2.0 * M_PI * hz / rate;
    for (size_t i = start; i < y.size(); ++i)
        sum += static_cast<double> (y[i]) * std::polar (1.0, -w * static_cast<double> (i));
    return sum * (2.0 / static_cast<double> (y.size() - start));
}

inline float peak (const std::vector<float>& y, size_t start)
{
    float p = 0.0f;
    for (size_t i = start; i < y.size(); ++i)
        p = std::max (p, std::fabs (y[i]));
    return p;
}

} // namespace torvell::test
