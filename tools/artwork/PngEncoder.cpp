#include "PngEncoder.h"

#include "PngSegmentIndex.h"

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

struct Packed
{
    std::vector<juce::uint8> stream; // the zlib stream
    std::vector<juce::uint8> index;  // body of the segment index chunk
};

// Deflates the rows in segments of segmentRows rows. Each segment but the last ends with a full
// flush, so that it can be inflated without the ones before it; its first row and its offset in
// the stream go into the index.
Packed deflatedInSegments (const std::vector<juce::uint8>& raw, int height, int segmentRows)
{
    Packed packed;
    z_stream z {};
    if (height <= 0 || segmentRows <= 0 || deflateInit (&z, Z_BEST_COMPRESSION) != Z_OK)
        return {};

    const size_t rowBytes = raw.size() / static_cast<size_t> (height);
    packed.stream.resize (deflateBound (&z, static_cast<uLong> (raw.size())) + static_cast<size_t> (height / segmentRows + 1) * 16);
    z.next_out = packed.stream.data();
    z.avail_out = static_cast<uInt> (packed.stream.size());
    bool ok = true;
    for (int row = 0; ok && row < height; row += segmentRows)
    {
        appendBigEndian (packed.index, static_cast<juce::uint32> (row));
        // The zlib header goes out with the first segment.
        appendBigEndian (packed.index, row == 0 ? PngSegmentIndex::firstOffset : static_cast<juce::uint32> (z.total_out));
        const int rows = juce::jmin (segmentRows, height - row);
        z.next_in = const_cast<Bytef*> (raw.data() + static_cast<size_t> (row) * rowBytes);
        z.avail_in = static_cast<uInt> (static_cast<size_t> (rows) * rowBytes);
        const bool last = row + rows >= height;
        const int result = deflate (&z, last ? Z_FINISH : Z_FULL_FLUSH);
        ok = z.avail_in == 0 && z.avail_out > 0 && (last ? result == Z_STREAM_END : result == Z_OK);
    }
    packed.stream.resize (z.total_out);
    deflateEnd (&z);
    return ok ? packed : Packed {};
}
} // namespace

juce::MemoryBlock encodePng (const juce::Image& image, int segmentRows)
{
    const auto packed = deflatedInSegments (unfilteredRows (image), image.getHeight(), segmentRows);
    if (packed.stream.empty())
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
    appendChunk (out, PngSegmentIndex::chunkType, packed.index);
    appendChunk (out, "IDAT", packed.stream);
    appendChunk (out, "IEND", {});
    return out.getMemoryBlock();
}
