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

    // The pick pulls the string into a triangle with its apex at the pick position; that shape's
    // harmonics fall as 1/n^2 and vanish where the pick sits on a node. A little noise adds the
    // scrape of the pick, and a one-pole low-pass darkens softer or muted picking.
    const auto length = static_cast<size_t> (std::lround (period));
    NoiseGenerator noise { settings.seed * 2654435761u + 12345u };
    std::vector<double> shape (length);
    double mean = 0.0;
    for (size_t i = 0; i < length; ++i)
    {
        const double x = (static_cast<double> (i) + 0.5) / static_cast<double> (length);
        const double triangle = x < pickPosition ? x / pickPosition : (1.0 - x) / (1.0 - pickPosition);
        shape[i] = triangle + 0.08 * brightness * noise.next();
        mean += shape[i] / static_cast<double> (length);
    }
    excitation.assign (length, 0.0f);
    const double smoothing = 0.85 - 0.8 * brightness;
    double smoothed = 0.0;
    for (size_t i = 0; i < length; ++i)
    {
        smoothed += (1.0 - smoothing) * (shape[i] - mean - smoothed);
        excitation[i] = static_cast<float> (settings.velocity * smoothed);
    }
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
