#pragma once

#include "IndexedPng.h"

#include <juce_graphics/juce_graphics.h>

#include <atomic>
#include <memory>
#include <thread>

// The pixels of an indexed PNG (IndexedPng), decoded segment by segment as they are first read:
// every reader of an image's pixels, the renderer drawing a film-strip frame included, asks for
// a rectangle of them first, and only the segments under that rectangle are inflated. A knob
// showing one of 101 frames decodes that frame alone. The buffer is laid out as the framework's
// own software images are, so what is drawn is the same, pixel for pixel. It is reserved whole
// but written only where decoded: untouched pages of a large strip take no memory.
//
// The segments are claimed one at a time, so a helper thread can decode some of them while the
// message thread reads others (decodeInBackground). Apart from that helper, message thread only.
class OnDemandPixels : public juce::ImagePixelData
{
public:
    // The file's bytes must outlive the image (the embedded resources live as long as the module).
    static juce::Image create (IndexedPng png);

    // Decodes the not yet decoded segments on a helper thread, from the last one up, while the
    // message thread takes them from the first one down as it needs them.
    static void decodeInBackground (const juce::Image& image);

    // Decodes what is left and says whether every segment inflated cleanly (false on damaged
    // data, whose segments are left transparent black).
    static bool decodeAll (const juce::Image& image);

    // Bytes of pixels decoded so far (whole rows of the decoded segments).
    static std::size_t decodedBytes (const juce::Image& image);

    ~OnDemandPixels() override;

    std::unique_ptr<juce::LowLevelGraphicsContext> createLowLevelContext() override;
    juce::ImagePixelData::Ptr clone() override;
    std::unique_ptr<juce::ImageType> createType() const override;
    void initialiseBitmapData (juce::Image::BitmapData& bitmap, int x, int y, juce::Image::BitmapData::ReadWriteMode mode) override;

private:
    enum State : std::uint8_t { pending, claimed, decoded };

    explicit OnDemandPixels (IndexedPng png);

    // Makes rows [firstRow, endRow) readable.
    void ensureRows (int firstRow, int endRow);
    void decodeSegment (std::size_t index);
    void waitForHelper();

    IndexedPng file;
    const int pixelStride;
    const int lineStride;
    std::unique_ptr<std::uint8_t[]> pixels;
    std::unique_ptr<std::atomic<std::uint8_t>[]> states;
    std::atomic<bool> damaged { false };
    std::shared_ptr<juce::WaitableEvent> helperDone; // set while a helper runs or has run unseen
    std::thread helper;
};
