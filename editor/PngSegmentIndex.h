#pragma once

#include <cstdint>

// The editor's PNGs end a deflate block with a full flush (no back-reference crosses it) every so
// many rows: at each frame boundary of a film strip, in bands on the background. A private
// ancillary chunk before the image data lists those points, so that any band of rows can be
// inflated on its own. Other PNG readers skip the chunk: ancillary (lower-case first letter),
// private (lower-case second) and not safe to copy (upper-case fourth), as its offsets are only
// true of the image data it was written with.
namespace PngSegmentIndex
{
constexpr char chunkType[5] = "sgIX";

// The body is a run of entries, each two big-endian 32-bit numbers: the first row of a segment,
// then the offset of its first byte in the image data (the zlib stream, all IDAT data in a row).
// The first entry is row 0 at offset 2, just past the zlib header.
constexpr std::uint32_t entryBytes = 8;
constexpr std::uint32_t firstOffset = 2;
} // namespace PngSegmentIndex
