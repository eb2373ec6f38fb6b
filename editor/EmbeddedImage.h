#pragma once

#include <juce_graphics/juce_graphics.h>

// The PNG files compiled into the plug-in, decoded through the framework's image cache, so that
// a window opened again soon after finds them decoded. Byte-identical files (the nine knob strips)
// are decoded once and share their pixels. Message thread only.
namespace EmbeddedImage
{
// Starts decoding a file on a helper thread, so that its decoding overlaps the work that follows.
void prefetch (const char* data, int size);

// The decoded file: from the cache, from a prefetch (waiting for it if still under way), or
// decoded here.
juce::Image get (const char* data, int size);
} // namespace EmbeddedImage
