#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstddef>
#include <memory>

// A quick stand-in for an image resampled to a new size, for the drafts painted while a window's
// corner is dragged: each pixel is the source pixel nearest its centre, found through a table of
// columns and copied, which costs a few instructions a pixel against the renderer's several dozen.
// The pixels are kept, and reused for any size that fits, until the drag ends (release()). Each
// draft's rows are packed at its own width, so a draft touches no more memory than its size.
class NearestDraft
{
public:
    // The source at width x height; an invalid image for an invalid source or size. The first
    // call of a drag reserves memory for the largest size it can reach (reserve, if larger), so
    // that a window dragged ever larger does not take fresh memory at every step; pages that no
    // draft has reached yet are not made resident.
    juce::Image resized (const juce::Image& source, int width, int height, juce::Point<int> reserve = {});

    void release()
    {
        pixels.reset();
        capacity = 0;
    }

private:
    std::shared_ptr<juce::uint8[]> pixels;
    std::size_t capacity = 0;
};
