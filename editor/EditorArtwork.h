#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

// The window's embedded PNGs, decoded by the framework and owned by its image cache, which every
// window of the process shares (as is the canvas's scaled copy, ScaledLayer): a window opened while
// another is open, or within the cache's timeout of the last one closing, decodes nothing.
// Message thread only.
namespace EditorArtwork
{
struct Resource
{
    const char* data;
    int size;
};

// Decodes every resource the cache does not hold yet, the large ones each on a helper thread while
// this one decodes the rest, and meanwhile loads the glyphs of the window's lettering on one more
// (the first use of a typeface's glyphs reads all their kerning pairs). Returns when all is done.
void prepare (const std::vector<Resource>& resources);

// The resource's image: from the cache, decoded now if it is not there; invalid if it does not decode.
juce::Image image (Resource resource);
} // namespace EditorArtwork
