#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstddef>

// Points a BitmapData at pixel (x, y) of an image held as `height` rows of `lineStride` bytes from
// `pixels`, for the image types that keep their own buffers.
inline void pointBitmapDataAt (juce::Image::BitmapData& bitmap, juce::uint8* pixels, int x, int y, int pixelStride,
                               int lineStride, int height, juce::Image::PixelFormat format)
{
    const auto offset = static_cast<std::size_t> (x) * static_cast<std::size_t> (pixelStride)
                        + static_cast<std::size_t> (y) * static_cast<std::size_t> (lineStride);
    bitmap.data = pixels + offset;
    bitmap.size = static_cast<std::size_t> (height) * static_cast<std::size_t> (lineStride) - offset;
    bitmap.pixelFormat = format;
    bitmap.lineStride = lineStride;
    bitmap.pixelStride = pixelStride;
}
