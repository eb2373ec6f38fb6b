/*
 * Drives the hosted plug-in offline: silence first, then the input, then the tail, each block
 * processed in place in one shared stereo buffer. The order inside a block matters, because the
 * input meter and the dry copy need the samples before processBlock overwrites them. An interrupt
 * or a non-finite sample leaves by exception, so a report is returned only after a complete
 * render.
 */
#include "Render.h"

#include "ProgressBar.h"
#include "RenderError.h"

#include <algorithm>
#include <cmath>

std::atomic<bool> renderInterrupted { false };

namespace
{
// Longer than every ramp, fade, held gain increase and cabinet voice change of the plug-in.
// The same length and chunking whatever the block size, because the plug-in's state depends
// on its position in the stream; the chunk is short enough for held increases to be released.
constexpr double settleSeconds = 0.5;
constexpr int settleChunk = 256;

void checkInterrupted()
{
    if (renderInterrupted.load())
        throw RenderError (exitInterrupted, "interrupted; no output was written");
}

void settle (juce::AudioPluginInstance& plugin, juce::AudioBuffer<float>& buffer, int blockSize)
{
    juce::MidiBuffer midi;
    // At 48000 Hz this is 24000 frames: with chunks of 256, 93 full ones and a last one of 192.
    const auto frames = static_cast<int64_t> (std::ceil (settleSeconds * plugin.getSampleRate()));
    // The buffer holds only blockSize frames, so a smaller block size also limits the chunk.
    const int chunk = std::min (blockSize, settleChunk);
    for (int64_t done = 0; done < frames; done += chunk)
    {
        juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), 2,
                                       static_cast<int> (std::min<int64_t> (chunk, frames - done)));
        // The last call left its output in this memory; without the clear it would be fed back in
        // as input.
        view.clear();
        plugin.processBlock (view, midi);
        checkInterrupted();
    }
}
} // namespace

RenderReport renderThroughPlugin (juce::AudioPluginInstance& plugin, FrameSource& input, int64_t tailFrames,
                                  int blockSize, PendingWavFile& output, PendingWavFile* dryCopy)
{
    juce::AudioBuffer<float> block (2, blockSize);
    settle (plugin, block, blockSize);

    RenderReport report;
    report.inputFrames = input.lengthInFrames();
    report.outputFrames = report.inputFrames + tailFrames;
    const int inputChannels = input.numChannels();
    juce::MidiBuffer midi;
    ProgressBar progress { report.outputFrames, plugin.getSampleRate() };

    for (int64_t done = 0; done < report.outputFrames;)
    {
        checkInterrupted();
        const int frames = static_cast<int> (std::min<int64_t> (blockSize, report.outputFrames - done));
        // With blocks of 512 and 1000 input frames, the second block gets 1000 - 512 = 488 input
        // frames and the cleared rest stays silent. In the third, 1000 - 1024 is negative and
        // clamps to 0, so it is all tail.
        const int inputFrames = static_cast<int> (std::clamp<int64_t> (report.inputFrames - done, 0, frames));
        juce::AudioBuffer<float> view (block.getArrayOfWritePointers(), 2, frames);
        view.clear();

        if (inputFrames > 0)
        {
            input.read (view.getArrayOfWritePointers(), inputFrames);
            report.input.add (view.getArrayOfReadPointers(), inputChannels, inputFrames);
            if (dryCopy != nullptr)
                dryCopy->write (view.getArrayOfReadPointers(), inputFrames);
        }

        plugin.processBlock (view, midi);
        // Checked before metering and writing, so a bad block reaches neither the report nor the
        // output file.
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < frames; ++i)
                if (! std::isfinite (view.getSample (c, i)))
                    throw renderFailure ("the plug-in produced a sample that is not a finite number; no output was written");
        report.output.add (view.getArrayOfReadPointers(), 2, frames);
        output.write (view.getArrayOfReadPointers(), frames);
        done += frames;
        progress.update (done);
    }
    return report;
}
