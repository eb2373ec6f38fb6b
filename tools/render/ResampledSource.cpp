/*
 * Computes each output frame as a weighted sum of the input frames around its instant. The
 * constructor tabulates one half of the symmetric kernel; read() then pulls input in chunks into a
 * per-channel history, weighs it, and drops what has fallen behind. Positions only move forward,
 * so output is produced in sequence across calls and cannot be rewound.
 */
#include "ResampledSource.h"

#include "Pi.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int zeroCrossings = 32;        // each side of the centre
constexpr int tableResolution = 1024;    // table points per zero crossing
constexpr double kaiserBeta = 9.0;       // about 90 dB of stop-band rejection
constexpr double passbandFraction = 0.94;   // leaves room for the window's transition band
constexpr int pullChunk = 4096;

// Sums the power series of the Bessel function, each term made from the one before. For x = 9 the
// terms shrink from k = 5 on, so 39 of them are ample.
double besselI0 (double x)
{
    double sum = 1.0;
    double term = 1.0;
    for (int k = 1; k < 40; ++k)
    {
        term *= (x / (2.0 * k)) * (x / (2.0 * k));
        sum += term;
    }
    return sum;
}
} // namespace

ResampledSource::ResampledSource (std::unique_ptr<FrameSource> input, double outputRate)
    : source (std::move (input)), rate (outputRate)
{
    // From 96000 to 48000 Hz, step is 2, cutoff 0.94 * 0.5 = 0.47 and reach 32 / 0.47, about 68
    // input frames. Going up in rate, cutoff stays at 0.94.
    step = source->sampleRate() / rate;
    cutoff = passbandFraction * std::min (1.0, rate / source->sampleRate());
    reach = zeroCrossings / cutoff;

    using torvell::pi;
    // The two extra entries hold the end point at 32 crossings and one neighbour for
    // interpolation.
    table.resize (static_cast<size_t> (zeroCrossings * tableResolution + 2));
    for (size_t i = 0; i < table.size(); ++i)
    {
        const double x = static_cast<double> (i) / tableResolution;
        // The last entry lies just past 32 crossings; without the limit the square root below
        // would get a negative number.
        const double ratio = std::min (x / zeroCrossings, 1.0);
        const double window = besselI0 (kaiserBeta * std::sqrt (1.0 - ratio * ratio)) / besselI0 (kaiserBeta);
        table[i] = (x == 0.0 ? 1.0 : std::sin (pi * x) / (pi * x)) * window;
    }
    history.assign (static_cast<size_t> (source->numChannels()), {});
}

int64_t ResampledSource::lengthInFrames() const
{
    // Rounds up so a partial last step still gets a frame: 3 input frames at step 2 give 2.
    return static_cast<int64_t> (std::ceil (static_cast<double> (source->lengthInFrames()) / step));
}

double ResampledSource::kernel (double distance) const
{
    const double x = std::abs (distance) * tableResolution;
    const auto index = static_cast<size_t> (x);
    // Past the table the kernel counts as zero, which also keeps index + 1 in bounds below.
    if (index + 1 >= table.size())
        return 0.0;
    const double fraction = x - static_cast<double> (index);
    return table[index] + fraction * (table[index + 1] - table[index]);
}

void ResampledSource::pullInputUpTo (int64_t frame)
{
    const auto have = [&] { return historyStart + static_cast<int64_t> (history[0].size()); };
    std::vector<std::vector<float>> chunk (history.size(), std::vector<float> (pullChunk));
    std::vector<float*> pointers;
    for (auto& c : chunk)
        pointers.push_back (c.data());

    while (have() <= frame)
    {
        // Whole chunks are appended uncounted, so the source must fill them even past its end.
        source->read (pointers.data(), pullChunk);
        for (size_t c = 0; c < history.size(); ++c)
            history[c].insert (history[c].end(), chunk[c].begin(), chunk[c].end());
    }
}

void ResampledSource::read (float* const* channels, int numFrames)
{
    std::vector<double> weights;
    for (int n = 0; n < numFrames; ++n, ++outputPosition)
    {
        const double centre = static_cast<double> (outputPosition) * step;
        // There is no input before frame 0, so the first outputs simply use fewer frames.
        const auto first = std::max<int64_t> (0, static_cast<int64_t> (std::floor (centre - reach)) + 1);
        const auto last = static_cast<int64_t> (std::floor (centre + reach));
        pullInputUpTo (last);

        weights.clear();
        // The factor cutoff keeps the weights summing to about 1, so the level is unchanged.
        for (int64_t j = first; j <= last; ++j)
            weights.push_back (cutoff * kernel (cutoff * (centre - static_cast<double> (j))));

        for (size_t c = 0; c < history.size(); ++c)
        {
            // Taken after the pull, which may have moved the history's storage.
            const float* x = history[c].data() + (first - historyStart);
            double sum = 0.0;
            for (size_t k = 0; k < weights.size(); ++k)
                sum += weights[k] * x[k];
            channels[c][n] = static_cast<float> (sum);
        }

        // Forget input that no later output frame reaches.
        const auto stillNeeded = std::max<int64_t> (0, static_cast<int64_t> (std::floor (centre + step - reach)));
        // Erasing from the front shifts everything behind it, so it waits until more than 32768
        // frames are stale.
        if (stillNeeded - historyStart > 8 * pullChunk)
        {
            const auto drop = stillNeeded - historyStart;
            for (auto& h : history)
                h.erase (h.begin(), h.begin() + drop);
            // Must move together with the erase in every channel, or the offsets above would point
            // at the wrong frames.
            historyStart = stillNeeded;
        }
    }
}
