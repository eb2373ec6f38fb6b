#pragma once

#include <juce_graphics/juce_graphics.h>

// A quick stand-in for an image resampled to a new size, for the drafts painted while a window's
// corner is dragged: each pixel is the source pixel nearest its centre, found through a table of
// columns and copied, which costs a few instructions a pixel against the renderer's several dozen.
// The pixels are kept, and reused for any size that fits, until the drag ends (release()).
class NearestDraft
{
public:
    // The source at width x height; an invalid image for an invalid source or size. The first
    // call of a drag reserves an image for the largest size it can reach (reserve, if larger), so
    // that a window dragged ever larger does not take fresh memory at every step; it is left
    // uncleared, so rows and columns no draft has reached yet take no memory.
    juce::Image resized (const juce::Image& source, int width, int height, juce::Point<int> reserve = {});

    void release() { pixels = {}; }

private:
    juce::Image pixels;
};
