#include "PngEncoder.h"

#include <zlib.h>

#include <vector>

namespace
{
void appendBigEndian (std::vector<juce::uint8>& out, juce::uint32 value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back (static_cast<juce::uint8> (value >> shift));
}

// Length, type, body and the CRC of type and body.
void appendChunk (juce::MemoryOutputStream& out, const char* type, const std::vector<juce::uint8>& body)
{
    std::vector<juce::uint8> typed (type, type + 4);
    typed.insert (typed.end(), body.begin(), body.end());
    std::vector<juce::uint8> framing;
    appendBigEndian (framing, static_cast<juce::uint32> (body.size()));
    out.write (framing.data(), framing.size());
    out.write (typed.data(), typed.size());
    framing.clear();
    appendBigEndian (framing, static_cast<juce::uint32> (crc32 (0, typed.data(), static_cast<uInt> (typed.size()))));
    out.write (framing.data(), framing.size());
}

// The image data before compression: each row led by its filter type, 0 (none), then R, G, B and,
// with alpha, straight alpha, unpremultiplied the way the framework does it.
std::vector<juce::uint8> unfilteredRows (const juce::Image& image)
{
    const bool alpha = image.hasAlphaChannel();
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    std::vector<juce::uint8> rows;
    rows.reserve (static_cast<size_t> (pixels.height) * (1 + static_cast<size_t> (pixels.width) * (alpha ? 4 : 3)));
    for (int y = 0; y < pixels.height; ++y)
    {
        rows.push_back (0);
        for (int x = 0; x < pixels.width; ++x)
        {
            const auto colour = pixels.getPixelColour (x, y);
            rows.push_back (colour.getRed());
            rows.push_back (colour.getGreen());
            rows.push_back (colour.getBlue());
            if (alpha)
                rows.push_back (colour.getAlpha());
        }
    }
    return rows;
}

// The rows in one zlib stream, packed at zlib's highest level or stored as they are.
std::vector<juce::uint8> deflated (const std::vector<juce::uint8>& raw, PngPacking packing)
{
    auto size = compressBound (static_cast<uLong> (raw.size()));
    std::vector<juce::uint8> stream (size);
    if (compress2 (stream.data(), &size, raw.data(), static_cast<uLong> (raw.size()),
                   packing == PngPacking::stored ? Z_NO_COMPRESSION : Z_BEST_COMPRESSION) != Z_OK)
        return {};
    stream.resize (size);
    return stream;
}
} // namespace

juce::MemoryBlock encodePng (const juce::Image& image, PngPacking packing)
{
    const auto stream = deflated (unfilteredRows (image), packing);
    if (stream.empty())
        return {};

    std::vector<juce::uint8> header;
    appendBigEndian (header, static_cast<juce::uint32> (image.getWidth()));
    appendBigEndian (header, static_cast<juce::uint32> (image.getHeight()));
    // 8 bits per channel; colour type RGB (2) or RGBA (6); deflate; adaptive filtering; no interlace.
    const juce::uint8 colourType = image.hasAlphaChannel() ? 6 : 2;
    header.insert (header.end(), { 8, colourType, 0, 0, 0 });

    juce::MemoryOutputStream out;
    const juce::uint8 signature[] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };
    out.write (signature, sizeof (signature));
    appendChunk (out, "IHDR", header);
    appendChunk (out, "IDAT", stream);
    appendChunk (out, "IEND", {});
    return out.getMemoryBlock();
}
