/*
 * Resizes an image by copying the nearest source pixel, using index tables worked out once per
 * call for columns and rows. The work goes into a kept buffer that is replaced only when the
 * format changes or the size no longer fits. The result is a view of that buffer's top-left
 * corner, so a later call that reuses the buffer overwrites an earlier result.
 */
#include "NearestDraft.h"

#include <cstring>
#include <vector>

namespace
{
// The source index nearest the centre of each of count destination pixels.
std::vector<int> nearestIndices (int count, int sourceCount)
{
    std::vector<int> indices (static_cast<size_t> (count));
    // Takes the floor of (i + 0.5) * sourceCount / count in integers, with 64-bit products so that
    // large sizes don't overflow. Four source pixels drawn as three give indices 0, 2 and 3.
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
} // namespace

juce::Image NearestDraft::resized (const juce::Image& source, int width, int height, juce::Point<int> reserve)
{
    if (! source.isValid() || width <= 0 || height <= 0)
        return {};

    // Both dimensions must fit. The buffer never shrinks here, so a smaller draft uses part of it.
    if (pixels.getFormat() != source.getFormat() || pixels.getWidth() < width || pixels.getHeight() < height)
        pixels = juce::Image (source.getFormat(), juce::jmax (width, reserve.x), juce::jmax (height, reserve.y), false,
                              juce::SoftwareImageType());

    const juce::Image::BitmapData from (source, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData to (pixels, 0, 0, width, height, juce::Image::BitmapData::writeOnly);
    const auto stride = static_cast<size_t> (from.pixelStride);
    const auto columns = nearestIndices (width, from.width);
    const auto rows = nearestIndices (height, from.height);

    for (int y = 0; y < height; ++y)
    {
        auto* out = to.getLinePointer (y);
        // Neighbouring rows that sample the same source row are the same pixels.
        if (y > 0 && rows[static_cast<size_t> (y)] == rows[static_cast<size_t> (y - 1)])
        {
            std::memcpy (out, to.getLinePointer (y - 1), static_cast<size_t> (width) * stride);
            continue;
        }
        const auto* in = from.getLinePointer (rows[static_cast<size_t> (y)]);
        switch (stride)
        {
            case 1: gatherRow<1> (out, in, columns); break;
            case 3: gatherRow<3> (out, in, columns); break;
            default: gatherRow<4> (out, in, columns); break;
        }
    }
    // Clipped because the buffer may be larger than the draft, and what lies beyond it is
    // uncleared or left from an earlier size.
    return pixels.getClippedImage ({ 0, 0, width, height });
}
