#pragma once

#include <juce_graphics/juce_graphics.h>

// The PNG files compiled into the plug-in, kept decoded until the framework shuts down, so that
// every window after the first opens without decoding. The artwork generator's files are indexed
// (IndexedPng) and decode on demand, a film-strip frame or a band of rows at a time, as they are
// first drawn; a well-formed PNG without the index goes to the framework's decoder, and damaged
// data gives an invalid image. Byte-identical files (the nine knob strips) share one image, and
// so share every frame decoded. Message thread only.
namespace EmbeddedImage
{
// Starts decoding a whole file on a helper thread; the message thread decodes what it reaches
// first itself, so the two share the work.
void prefetch (const char* data, int size);

// The file's image, made on the first call and the same image on every later one.
juce::Image get (const char* data, int size);

// Decodes the part of an image within area now, if not already done, rather than when first drawn.
void decodeArea (const juce::Image& image, juce::Rectangle<int> area);

// Decodes any PNG in memory as get() does, without keeping it: indexed files on demand, plain
// ones by the framework, damaged ones not at all. The bytes must outlive an indexed image.
juce::Image decode (const char* data, int size);

// Memory taken by the kept images' decoded pixels, in bytes: of an indexed file only the segments
// decoded so far (the rest of its buffer is reserved, never written, and so never committed).
std::size_t decodedBytes();

// Lets go of the kept images: the next window decodes again, as the first one in a process does.
void forgetDecoded();
} // namespace EmbeddedImage
