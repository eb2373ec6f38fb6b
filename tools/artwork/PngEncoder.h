#pragma once

#include <juce_graphics/juce_graphics.h>

// Writes the interface images as PNG for an editor that decodes them whenever a process first
// opens a window. Every row is stored unfiltered: undoing the predictive row filters (Paeth most
// of all, but even "up" is a pass over every byte) was a large part of decoding them. Packed at
// zlib's highest level the files grow by a tenth in all. The rows hold the same straight (not
// premultiplied) colour that the framework's own writer stores, so the decoded pixels are as
// before. Any PNG reader decodes them; the editor leaves that to the framework.
//
// The knob strip is stored uncompressed: inflating its 7.2 MB of rows was the longest single step
// of a window's first open (25 of the 34 ms its decoding took), and, embedded once for the nine
// knobs, it costs the module 6 MB more than packed.
enum class PngPacking { packed, stored };
juce::MemoryBlock encodePng (const juce::Image& image, PngPacking packing = PngPacking::packed);
