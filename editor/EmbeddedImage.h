#pragma once

#include <juce_graphics/juce_graphics.h>

// The PNG files compiled into the plug-in, decoded through the framework's image cache and kept
// decoded until the framework shuts down, so that every window after the first opens without
// decoding (the cache alone drops an image a few seconds after its last window closes). Kept, the
// images cost 15.6 MB, the same as while a window shows them. Byte-identical files (the nine knob
// strips) are decoded once and share their pixels. Message thread only.
namespace EmbeddedImage
{
// Starts decoding a file on a helper thread, so that its decoding overlaps the work that follows.
void prefetch (const char* data, int size);

// The decoded file: from the cache, from a prefetch (waiting for it if still under way), or
// decoded here.
juce::Image get (const char* data, int size);

// Lets go of the kept images: the next window decodes again, as the first one in a process does.
void forgetDecoded();
} // namespace EmbeddedImage
