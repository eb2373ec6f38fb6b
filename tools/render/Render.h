#pragma once

#include "FrameSource.h"
#include "LevelMeter.h"
#include "PendingWavFile.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

struct RenderReport
{
    LevelMeter input;
    LevelMeter output;
    int64_t inputFrames = 0;
    int64_t outputFrames = 0;
};

// Set from a signal handler; the render stops at the next block and writes nothing.
extern std::atomic<bool> renderInterrupted;

// Runs the whole input and tailFrames of silence after it through the prepared plug-in, block by
// block, into the output file (and the dry input into dryCopy when given). The plug-in first
// processes a stretch of silence, so its parameter ramps and fades have reached the settings
// before the first input frame and the render does not depend on the block size.
RenderReport renderThroughPlugin (juce::AudioPluginInstance& plugin, FrameSource& input, int64_t tailFrames,
                                  int blockSize, PendingWavFile& output, PendingWavFile* dryCopy);
