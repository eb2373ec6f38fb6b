#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// One guitar string: a Karplus-Strong loop (delay line, loss filter, fractional-delay all-pass)
// excited by a pick-shaped displacement and heard through a pickup placed near the bridge.
class PluckedString
{
public:
    PluckedString (double sampleRate, double lowestFrequency);

    struct Pluck
    {
        double frequency = 110.0;
        double velocity = 1.0;      // 0 ... 1
        double brightness = 0.8;    // 0 dark (palm-muted) ... 1 bright
        double sustainSeconds = 3.0;  // time for the fundamental to fall by 60 dB
        uint32_t seed = 1;
    };

    void pluck (const Pluck& settings);

    // The fretting hand lets go, or the palm lands: the string dies away within this time.
    void damp (double seconds);

    // The pickup signal for the next sample.
    float next();

private:
    void setLoss (double sustainSeconds, double darkness);

    double rate;
    std::vector<float> loop;       // the travelling wave, long enough for the pickup tap as well
    std::vector<float> excitation; // the pick burst still to be fed in
    size_t writeIndex = 0;
    size_t excitationIndex = 0;
    size_t delay = 1;              // whole samples of the loop
    size_t pickupTap = 1;          // distance of the pickup comb, in samples
    double frequency = 110.0;
    double loopGain = 0.0;
    double lossMix = 0.25;         // weight of the previous sample in the loss filter
    double allpassCoefficient = 0.0;
    double lossPrevious = 0.0;
    double allpassInPrevious = 0.0;
    double allpassOutPrevious = 0.0;
};
