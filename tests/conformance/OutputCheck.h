/*
 * Accumulates fault counts and the loudest finite level over a stereo stream, one scan call per
 * block. Nothing resets the counters, so clean and summary cover all blocks since construction and
 * each stream needs its own object.
 */
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>

namespace conformance
{

// +40 dBFS: no setting may drive a 0 dBFS input past this.
inline constexpr float outputCeiling = 100.0f;

// Watches a stream of output blocks for non-finite, denormal and over-loud samples.
struct OutputCheck
{
    std::int64_t frames = 0;
    std::int64_t nonFinite = 0;
    std::int64_t denormal = 0;
    // Stays -1 until a fault is found.
    std::int64_t firstFault = -1;
    float peak = 0.0f;

    void scan (const juce::AudioBuffer<float>& buffer, int n)
    {
        // The frame count runs on across calls: after a 256-frame block, a fault at i = 3 is
        // recorded as frame 259.
        for (int i = 0; i < n; ++i, ++frames)
            for (int ch = 0; ch < 2; ++ch)
            {
                const float y = buffer.getSample (ch, i);
                const float magnitude = std::abs (y);
                const bool finite = std::isfinite (y);
                // Zero is excluded, and NaN fails both comparisons, so it counts only as
                // non-finite.
                const bool tiny = magnitude > 0.0f && magnitude < FLT_MIN;
                nonFinite += finite ? 0 : 1;
                denormal += tiny ? 1 : 0;
                if ((! finite || tiny || magnitude > outputCeiling) && firstFault < 0)
                    firstFault = frames;
                if (finite)
                    peak = std::max (peak, magnitude);
            }
    }

    // A peak of exactly 100 passes, and so does a stream with no frames.
    bool clean() const { return nonFinite == 0 && denormal == 0 && peak <= outputCeiling; }

    std::string summary() const
    {
        std::ostringstream s;
        s << frames << " frames: " << nonFinite << " non-finite, " << denormal << " denormal, peak "
          << peak << ", first fault at frame " << firstFault;
        return s.str();
    }
};

} // namespace conformance
