/*
 * Makes a nearest-pixel copy of an image at a new size, in a buffer kept from one call to the
 * next. resized grows the buffer if needed, wraps it in a PackedPixels image, works out which
 * source column and row each destination pixel samples, and copies the pixels row by row. Since
 * successive drafts share the buffer, the next call may overwrite the pixels of a draft still
 * held.
 */
#include "NearestDraft.h"

#include "BitmapDataView.h"

#include <cstring>
#include <vector>

namespace
{
// The source index nearest the centre of each of count destination pixels.
std::vector<int> nearestIndices (int count, int sourceCount)
{
    // Takes the floor of (i + 0.5) * sourceCount / count in whole numbers: 10 source pixels onto 4
    // give 1, 3, 6, 8. The 64-bit product keeps large sizes from overflowing.
    std::vector<int> indices (static_cast<size_t> (count));
    for (int i = 0; i < count; ++i)
        indices[static_cast<size_t> (i)] = juce::jmin (sourceCount - 1, static_cast<int> ((2 * static_cast<juce::int64> (i) + 1) * sourceCount / (2 * static_cast<juce::int64> (count))));
    return indices;
}

// One row: the source pixel of each column, a fixed number of bytes each, so the copy is inlined.
template <size_t pixelBytes>
void gatherRow (juce::uint8* out, const juce::uint8* in, const std::vector<int>& columns)
{
    for (const int column : columns)
    {
        std::memcpy (out, in + static_cast<size_t> (column) * pixelBytes, pixelBytes);
        out += pixelBytes;
    }
}

// Pixels in a shared buffer, rows packed at the image's own width.
class PackedPixels : public juce::ImagePixelData
{
public:
    PackedPixels (juce::Image::PixelFormat format, int w, int h, std::shared_ptr<juce::uint8[]> buffer, int bytesPerPixel, int bytesPerRow)
        : juce::ImagePixelData (format, w, h), pixels (std::move (buffer)), pixelStride (bytesPerPixel), lineStride (bytesPerRow)
    {
    }

    void initialiseBitmapData (juce::Image::BitmapData& bitmap, int x, int y, juce::Image::BitmapData::ReadWriteMode mode) override
    {
        pointBitmapDataAt (bitmap, pixels.get(), x, y, pixelStride, lineStride, height, pixelFormat);
        if (mode != juce::Image::BitmapData::readOnly)
            sendDataChangeMessage();
    }

    std::unique_ptr<juce::LowLevelGraphicsContext> createLowLevelContext() override
    {
        sendDataChangeMessage();
        return std::make_unique<juce::LowLevelGraphicsSoftwareRenderer> (juce::Image (*this));
    }

    juce::ImagePixelData::Ptr clone() override
    {
        // Copied line by line, as the new image may space its rows differently. The copy no longer
        // shares the draft buffer, so later drafts leave it alone.
        juce::Image copy (pixelFormat, width, height, false);
        const juce::Image::BitmapData out (copy, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < height; ++y)
            std::memcpy (out.getLinePointer (y), pixels.get() + static_cast<std::size_t> (y) * static_cast<std::size_t> (lineStride),
                         static_cast<std::size_t> (width * pixelStride));
        return copy.getPixelData();
    }

    std::unique_ptr<juce::ImageType> createType() const override { return std::make_unique<juce::SoftwareImageType>(); }

private:
    // Shared ownership keeps the memory alive for an image that outlasts NearestDraft::release or
    // a move to a larger buffer.
    std::shared_ptr<juce::uint8[]> pixels;
    const int pixelStride;
    const int lineStride;
};
} // namespace

juce::Image NearestDraft::resized (const juce::Image& source, int width, int height, juce::Point<int> reserve)
{
    if (! source.isValid() || width <= 0 || height <= 0)
        return {};

    const juce::Image::BitmapData from (source, juce::Image::BitmapData::readOnly);
    const int pixelBytes = from.pixelStride;
    // Rounds a row up to a multiple of four bytes: 101 columns of 3 bytes take 303, stored as 304.
    const auto rowBytes = [pixelBytes] (int columns) { return static_cast<std::size_t> ((columns * pixelBytes + 3) & ~3); };
    const std::size_t needed = rowBytes (width) * static_cast<std::size_t> (height);
    if (pixels == nullptr || capacity < needed)
    {
        // The reserve only enlarges the buffer: an empty or smaller one still leaves room for this
        // draft.
        capacity = juce::jmax (needed, rowBytes (reserve.x) * static_cast<std::size_t> (juce::jmax (0, reserve.y)));
        pixels.reset (new juce::uint8[capacity]); // left uninitialised: written before it is read
    }
    juce::Image draft (new PackedPixels (source.getFormat(), width, height, pixels, pixelBytes, static_cast<int> (rowBytes (width))));

    const juce::Image::BitmapData to (draft, juce::Image::BitmapData::writeOnly);
    const auto stride = static_cast<size_t> (pixelBytes);
    const auto columns = nearestIndices (width, from.width);
    const auto rows = nearestIndices (height, from.height);

    for (int y = 0; y < height; ++y)
    {
        auto* out = to.getLinePointer (y);
        // Neighbouring rows that sample the same source row are the same pixels.
        if (y > 0 && rows[static_cast<size_t> (y)] == rows[static_cast<size_t> (y - 1)])
        {
            // Reads the row just written, so rows must be filled from the top down. When 100 rows
            // are stretched to 200, every second row takes this path.
            std::memcpy (out, to.getLinePointer (y - 1), static_cast<size_t> (width) * stride);
            continue;
        }
        const auto* in = from.getLinePointer (rows[static_cast<size_t> (y)]);
        // The pixel size is chosen once per row, so the inner loop copies a size known at compile
        // time.
        switch (stride)
        {
            case 1: gatherRow<1> (out, in, columns); break;
            case 3: gatherRow<3> (out, in, columns); break;
            default: gatherRow<4> (out, in, columns); break;
        }
    }
    return draft;
}
