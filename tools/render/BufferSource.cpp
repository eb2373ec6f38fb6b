/*
 * Plays back a buffer held in memory, in order, and pads with silence once its frames run out.
 */
#include "FrameSource.h"

#include <algorithm>

BufferSource::BufferSource (juce::AudioBuffer<float> frames, double sourceRate)
    : buffer (std::move (frames)), rate (sourceRate)
{
}

void BufferSource::read (float* const* channels, int numFrames)
{
    const int available = std::clamp (buffer.getNumSamples() - position, 0, numFrames);
    for (int c = 0; c < buffer.getNumChannels(); ++c)
    {
        std::copy_n (buffer.getReadPointer (c, position), available, channels[c]);
        std::fill (channels[c] + available, channels[c] + numFrames, 0.0f);
    }
    // Counts only copied frames, so position never passes the buffer's end.
    position += available;
}
