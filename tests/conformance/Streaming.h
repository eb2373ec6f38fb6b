#pragma once

#include "HostedPlugin.h"
#include "OutputCheck.h"
#include "TestSignals.h"

#include <algorithm>
#include <array>
#include <functional>
#include <vector>

namespace conformance
{

// Both output channels of a run, kept for comparison.
using Recording = std::array<std::vector<float>, 2>;

struct StreamOptions
{
    std::vector<int> blocks { 256 };  // block sizes, used in turn
    Recording* record = nullptr;
    // Called after the input block is filled and before it is processed: tests change
    // parameters or spoil samples here.
    std::function<void (int blockIndex, juce::AudioBuffer<float>& input, int n)> beforeBlock;
};

// Streams frames of the source through the plug-in, checking every output sample.
inline OutputCheck stream (HostedPlugin& plugin, SignalSource& source, std::int64_t frames, const StreamOptions& options = {})
{
    const int largest = *std::max_element (options.blocks.begin(), options.blocks.end());
    juce::AudioBuffer<float> buffer (2, largest);
    OutputCheck check;
    for (int index = 0; frames > 0; ++index)
    {
        const int n = static_cast<int> (std::min<std::int64_t> (frames, options.blocks[static_cast<size_t> (index) % options.blocks.size()]));
        source.fill (buffer, n);
        if (options.beforeBlock)
            options.beforeBlock (index, buffer, n);
        plugin.process (buffer, n);
        check.scan (buffer, n);
        if (options.record != nullptr)
            for (int ch = 0; ch < 2; ++ch)
                (*options.record)[static_cast<size_t> (ch)].insert ((*options.record)[static_cast<size_t> (ch)].end(),
                                                                   buffer.getReadPointer (ch), buffer.getReadPointer (ch) + n);
        frames -= n;
    }
    return check;
}

// The output of a fixed noise run, checked on the way.
inline Recording recordNoise (HostedPlugin& plugin, double rate, std::int64_t frames, int block, std::uint32_t seed)
{
    Recording out;
    SignalSource noise (Signal::noise, rate, seed);
    StreamOptions options;
    options.blocks = { block };
    options.record = &out;
    const auto check = stream (plugin, noise, frames, options);
    EXPECT_TRUE (check.clean()) << check.summary();
    return out;
}

// Frames in the given time, but never fewer than three of the largest block.
inline std::int64_t framesFor (double seconds, double rate, int largestBlock)
{
    return std::max<std::int64_t> (static_cast<std::int64_t> (seconds * rate), 3 * static_cast<std::int64_t> (largestBlock));
}

// Every stage in the signal path, the spatial stereo included.
inline void switchEveryStageOn (HostedPlugin& plugin)
{
    for (const char* name : { "Plugin", "Spatial Stereo", "BC108 Booster", "Amp", "Speaker" })
        plugin.setPlain (name, 1.0f);
}

} // namespace conformance
