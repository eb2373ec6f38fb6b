/*
 * Sorts PNG data into indexed, plain or refused, then inflates single segments of an indexed one.
 * read resets the object and runs classify, which walks the chunks once and remembers where the
 * image data and the index lie; readIndex then turns the index into segments that cover the rows
 * without gaps. segmentOfRow and inflateSegment work from that list, so they have something to
 * offer only after read has returned indexed. The object keeps pointers into the caller's bytes
 * and copies none of them.
 */
#include "IndexedPng.h"

#include "PngSegmentIndex.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace
{
std::uint32_t bigEndian32 (const std::uint8_t* p)
{
    return (static_cast<std::uint32_t> (p[0]) << 24) | (static_cast<std::uint32_t> (p[1]) << 16)
           | (static_cast<std::uint32_t> (p[2]) << 8) | static_cast<std::uint32_t> (p[3]);
}

bool isType (const std::uint8_t* type, const char* name) { return std::memcmp (type, name, 4) == 0; }

bool isLetter (std::uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Critical chunks (upper-case first letter) that a PNG of RGB or RGBA pixels may hold.
bool isKnownCritical (const std::uint8_t* type)
{
    return isType (type, "IHDR") || isType (type, "PLTE") || isType (type, "IDAT") || isType (type, "IEND");
}

// A zlib header for deflate with no preset dictionary.
bool isZlibHeader (const std::uint8_t* p)
{
    // For example 0x78 0x9c passes: method 8, window code 7, dictionary bit clear, and 0x789c =
    // 30876 = 31 * 996.
    return (p[0] & 0x0f) == 8 && (p[0] >> 4) <= 7 && (p[1] & 0x20) == 0 && ((p[0] << 8) | p[1]) % 31 == 0;
}

// A header any PNG reader accepts: sizes in range, a legal depth for the colour type.
bool isLegalHeader (const std::uint8_t* body)
{
    const auto width = bigEndian32 (body);
    const auto height = bigEndian32 (body + 4);
    const int depth = body[8];
    const int colourType = body[9];
    const bool depthFits = colourType == 0   ? (depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16)
                           : colourType == 3 ? (depth == 1 || depth == 2 || depth == 4 || depth == 8)
                           : (colourType == 2 || colourType == 4 || colourType == 6) && (depth == 8 || depth == 16);
    return width >= 1 && width <= IndexedPng::maxEdge && height >= 1 && height <= IndexedPng::maxEdge && depthFits
           && body[10] == 0 && body[11] == 0 && body[12] <= 1;
}
} // namespace

IndexedPng::Verdict IndexedPng::read (const std::uint8_t* bytes, std::size_t size)
{
    *this = IndexedPng();
    const auto verdict = classify (bytes, size);
    if (verdict != Verdict::indexed)
        segmentList.clear(); // nothing of a refused file may be inflated
    return verdict;
}

IndexedPng::Verdict IndexedPng::classify (const std::uint8_t* bytes, std::size_t size)
{
    static constexpr std::uint8_t signature[8] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };
    if (bytes == nullptr || size < sizeof (signature) || std::memcmp (bytes, signature, sizeof (signature)) != 0)
        return Verdict::refused;

    bool headerFits = false;
    bool headerSeen = false;
    int imageChunks = 0;
    const std::uint8_t* index = nullptr;
    std::uint32_t indexLength = 0;
    // at never exceeds size: it starts at 8, which the signature test has covered, and moves on
    // only by a chunk already shown to fit. The unsigned size - at therefore cannot wrap.
    for (std::size_t at = sizeof (signature);;)
    {
        // Length, type, body, CRC: all of it inside the data, the CRC right.
        if (size - at < 12)
            return Verdict::refused;
        const auto length = bigEndian32 (bytes + at);
        if (length > 0x7fffffffu || length > size - at - 12)
            return Verdict::refused;
        const std::uint8_t* type = bytes + at + 4;
        const std::uint8_t* body = type + 4;
        // The CRC covers the type and the body but not the length field, hence length + 4 bytes
        // starting at type.
        if (! std::all_of (type, type + 4, isLetter) || crc32 (0, type, static_cast<uInt> (length + 4)) != bigEndian32 (body + length))
            return Verdict::refused;
        at += 12 + static_cast<std::size_t> (length);

        if (! headerSeen)
        {
            // The length is tested before isLegalHeader, which reads all 13 bytes of the body.
            if (! isType (type, "IHDR") || length != 13 || ! isLegalHeader (body))
                return Verdict::refused;
            headerSeen = true;
            // A header unfit for segment decoding is noted, not refused here: without an index the
            // file is still a plain PNG.
            headerFits = readHeader (body, length);
        }
        else if (isType (type, "IDAT"))
        {
            // With several IDAT chunks only the last is remembered, which does no harm: an indexed
            // file with more than one is refused below.
            imageData = body;
            imageDataSize = length;
            ++imageChunks;
        }
        else if (isType (type, "IEND"))
            break;
        else if (isType (type, PngSegmentIndex::chunkType))
        {
            // The index must be the only one and must come before the image data.
            if (index != nullptr || imageChunks > 0)
                return Verdict::refused;
            index = body;
            indexLength = length;
        }
        else if ((type[0] & 0x20) == 0 && (isType (type, "IHDR") || ! isKnownCritical (type)))
            return Verdict::refused;
    }

    // The loop is left this way only through IEND; data that stops earlier fails the 12-byte test
    // instead.
    if (imageChunks == 0)
        return Verdict::refused;
    if (index == nullptr)
        return Verdict::plain;
    // readIndex comes last because it relies on the image height and the image data gathered
    // above.
    return headerFits && imageChunks == 1 && readIndex (index, indexLength) ? Verdict::indexed : Verdict::refused;
}

bool IndexedPng::readHeader (const std::uint8_t* body, std::uint32_t length)
{
    if (length != 13)
        return false;
    // The casts cannot overflow, as isLegalHeader has already held both edges to maxEdge.
    imageWidth = static_cast<int> (bigEndian32 (body));
    imageHeight = static_cast<int> (bigEndian32 (body + 4));
    alpha = body[9] == 6;
    // 8 bits, RGB or RGBA, no interlace, of a size worth decoding into memory.
    return body[8] == 8 && (body[9] == 2 || body[9] == 6) && body[12] == 0
           && static_cast<std::int64_t> (imageWidth) * imageHeight <= maxPixels;
}

bool IndexedPng::readIndex (const std::uint8_t* body, std::uint32_t length)
{
    // Each segment holds at least one row, so more entries than rows cannot be right.
    const std::uint32_t count = length / PngSegmentIndex::entryBytes;
    if (count == 0 || length % PngSegmentIndex::entryBytes != 0 || count > static_cast<std::uint32_t> (imageHeight)
        || imageDataSize < 2 || ! isZlibHeader (imageData))
        return false;

    segmentList.reserve (count);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const auto row = bigEndian32 (body + i * PngSegmentIndex::entryBytes);
        const auto offset = bigEndian32 (body + i * PngSegmentIndex::entryBytes + 4);
        const bool first = i == 0;
        // The first entry must start at row 0 and the fixed first offset; later ones must grow
        // strictly in both row and offset, so no segment is empty or overlaps another.
        const bool follows = first ? (row == 0 && offset == PngSegmentIndex::firstOffset)
                                   : (row > static_cast<std::uint32_t> (segmentList.back().firstRow) && offset > segmentList.back().begin);
        if (! follows || row >= static_cast<std::uint32_t> (imageHeight) || offset >= imageDataSize)
            return false;
        if (! first)
        {
            segmentList.back().endRow = static_cast<int> (row);
            segmentList.back().end = offset;
        }
        // Each segment is first taken to run to the end of the image, and is cut short when the
        // next entry arrives. In a 100-row image with entries at rows 0 and 64, the first goes
        // from 0..100 to 0..64 and the second stays 64..100.
        segmentList.push_back ({ static_cast<int> (row), imageHeight, offset, imageDataSize });
    }
    return true;
}

std::size_t IndexedPng::segmentOfRow (int y) const noexcept
{
    // Finds the first segment starting after y and steps back one. With starts at 0 and 64, row 63
    // gives 0, row 64 gives 1, row 500 gives 1 and row -3 gives 0.
    const auto after = std::upper_bound (segmentList.begin(), segmentList.end(), y,
                                         [] (int row, const Segment& s) { return row < s.firstRow; });
    return after == segmentList.begin() ? 0 : static_cast<std::size_t> (after - segmentList.begin() - 1);
}

bool IndexedPng::inflateSegment (std::size_t index, RowSink& sink) const
{
    if (index >= segmentList.size())
        return false;
    const auto& segment = segmentList[index];
    // One filter byte precedes the pixels of every row. An RGB row 100 pixels wide takes 301
    // bytes, so 108 rows are inflated at once.
    const std::size_t rowBytes = 1 + static_cast<std::size_t> (imageWidth) * (alpha ? 4 : 3);
    // Several rows at a time: zlib's fast loop wants room for a whole match ahead of it.
    const std::size_t rowsAtOnce = std::max<std::size_t> (1, 32768 / rowBytes);
    std::vector<std::uint8_t> rows (rowsAtOnce * rowBytes);

    z_stream z {};
    if (inflateInit2 (&z, -MAX_WBITS) != Z_OK) // raw deflate from the flush point: no header, no Adler-32
        return false;
    z.next_in = const_cast<Bytef*> (imageData + segment.begin);
    z.avail_in = static_cast<uInt> (segment.end - segment.begin);

    bool ok = true;
    for (int y = segment.firstRow; ok && y < segment.endRow;)
    {
        const int count = static_cast<int> (std::min<std::size_t> (rowsAtOnce, static_cast<std::size_t> (segment.endRow - y)));
        z.next_out = rows.data();
        z.avail_out = static_cast<uInt> (static_cast<std::size_t> (count) * rowBytes);
        while (ok && z.avail_out > 0)
        {
            // Input that runs out early ends in an error code once inflate can make no progress,
            // so the loop cannot spin. A stream end counts only if it also filled the batch.
            const int result = inflate (&z, Z_NO_FLUSH);
            ok = result == Z_OK || (result == Z_STREAM_END && z.avail_out == 0);
        }
        for (int i = 0; ok && i < count; ++i, ++y)
        {
            const auto* row = rows.data() + static_cast<std::size_t> (i) * rowBytes;
            // Rows are passed on without undoing any filter, so another filter type would give
            // wrong colours.
            ok = row[0] == 0; // filter type "none"
            if (ok)
                sink.row (y, row + 1);
        }
    }
    inflateEnd (&z);
    return ok;
}
