#include "PluckedString.h"

#include <algorithm>
#include <cmath>

namespace
{
// Small deterministic generator for the pick noise, so the demo is the same on every run.
struct NoiseGenerator
{
    uint32_t state;

    double next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<double> (state) / 2147483648.0 - 1.0;
    }
};

constexpr double pickupPosition = 0.12;   // fraction of the string length from the bridge
constexpr double pickPosition = 0.18;
} // namespace

PluckedString::PluckedString (double sampleRate, double lowestFrequency)
    : rate (sampleRate),
      loop (static_cast<size_t> (std::ceil (2.0 * sampleRate / lowestFrequency)) + 8, 0.0f)
{
}

void PluckedString::setLoss (double sustainSeconds, double darkness)
{
    // The fundamental loses 60 dB in sustainSeconds; the loss filter takes more from the highs.
    loopGain = std::pow (10.0, -3.0 / (frequency * std::max (sustainSeconds, 0.005)));
    lossMix = std::clamp (darkness, 0.02, 0.5);
}

void PluckedString::pluck (const Pluck& settings)
{
    frequency = settings.frequency;
    const double brightness = std::clamp (settings.brightness, 0.0, 1.0);
    setLoss (settings.sustainSeconds, 0.5 - 0.46 * brightness);

    // Loop length = whole delay + loss-filter delay + all-pass delay, one period in all.
    const double period = rate / frequency;
    const double wholeDelay = std::floor (period - lossMix - 0.2);
    delay = static_cast<size_t> (std::max (wholeDelay, 1.0));
    const double fraction = period - lossMix - static_cast<double> (delay);
    allpassCoefficient = (1.0 - fraction) / (1.0 + fraction);
    pickupTap = std::max<size_t> (1, static_cast<size_t> (std::lround (pickupPosition * period)));

    // The pick meets a moving string: what was ringing is mostly stopped first.
    for (auto& sample : loop)
        sample *= 0.25f;

    // The burst: low-passed noise (brighter for harder, brighter picking), shaped by where the
    // pick strikes, which removes the harmonics that have a node there.
    const auto length = static_cast<size_t> (std::lround (period));
    const auto pickTap = std::max<size_t> (1, static_cast<size_t> (std::lround (pickPosition * period)));
    std::vector<double> burst (length);
    NoiseGenerator noise { settings.seed * 2654435761u + 12345u };
    const double smoothing = 0.75 - 0.6 * brightness;
    double smoothed = 0.0;
    for (size_t i = 0; i < length; ++i)
    {
        smoothed += (1.0 - smoothing) * (noise.next() - smoothed);
        const double window = std::sin (3.141592653589793 * (static_cast<double> (i) + 0.5) / static_cast<double> (length));
        burst[i] = smoothed * window;
    }
    excitation.assign (length, 0.0f);
    const double level = settings.velocity * (0.6 + 0.4 * brightness);
    for (size_t i = 0; i < length; ++i)
        excitation[i] = static_cast<float> (level * (burst[i] - (i >= pickTap ? burst[i - pickTap] : 0.0)));
    excitationIndex = 0;
}

void PluckedString::damp (double seconds)
{
    setLoss (seconds, 0.5);
}

float PluckedString::next()
{
    const size_t size = loop.size();
    const double fromLoop = loop[(writeIndex + size - delay) % size];

    // Loss: a two-tap low-pass with the per-period gain.
    const double lossOut = loopGain * ((1.0 - lossMix) * fromLoop + lossMix * lossPrevious);
    lossPrevious = fromLoop;

    // Fractional part of the period: first-order all-pass.
    const double tuned = allpassCoefficient * lossOut + allpassInPrevious - allpassCoefficient * allpassOutPrevious;
    allpassInPrevious = lossOut;
    allpassOutPrevious = tuned;

    double input = tuned;
    if (excitationIndex < excitation.size())
        input += excitation[excitationIndex++];
    loop[writeIndex] = static_cast<float> (input);

    // Pickup near the bridge: the wave minus itself a little later along the string.
    const double pickup = fromLoop - loop[(writeIndex + size - delay - pickupTap) % size];
    writeIndex = (writeIndex + 1) % size;
    return static_cast<float> (pickup);
}
