#pragma once

#include "BinaryData.h"
#include "PngSegmentIndex.h"

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <vector>

// Byte-level surgery on the embedded PNGs, for the tests that damage them on purpose.
namespace PngBytes
{
using Bytes = std::vector<std::uint8_t>;

inline Bytes resource (const char* symbol)
{
    int size = 0;
    const char* data = BinaryData::getNamedResource (symbol, size);
    return data != nullptr ? Bytes (data, data + size) : Bytes();
}

inline std::uint32_t readBigEndian (const Bytes& b, std::size_t at)
{
    return (static_cast<std::uint32_t> (b[at]) << 24) | (static_cast<std::uint32_t> (b[at + 1]) << 16)
           | (static_cast<std::uint32_t> (b[at + 2]) << 8) | b[at + 3];
}

inline void writeBigEndian (Bytes& b, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        b[at + static_cast<std::size_t> (i)] = static_cast<std::uint8_t> (value >> (24 - 8 * i));
}

// Where a chunk starts (its length field), found by walking a well-formed file; the file's size
// when there is none.
inline std::size_t chunkAt (const Bytes& png, const char* type)
{
    for (std::size_t at = 8; at + 12 <= png.size(); at += 12 + readBigEndian (png, at))
        if (std::memcmp (png.data() + at + 4, type, 4) == 0)
            return at;
    return png.size();
}

inline std::size_t bodyOf (const Bytes& png, const char* type) { return chunkAt (png, type) + 8; }

inline std::uint32_t lengthOf (const Bytes& png, const char* type) { return readBigEndian (png, chunkAt (png, type)); }

// Recomputes a chunk's CRC after its body was changed on purpose.
inline void fixCrc (Bytes& png, const char* type)
{
    const auto at = chunkAt (png, type);
    const auto length = readBigEndian (png, at);
    writeBigEndian (png, at + 8 + length, static_cast<std::uint32_t> (crc32 (0, png.data() + at + 4, length + 4)));
}

// Rewrites one number of the segment index (its row or its offset), CRC made right again.
inline void setIndex (Bytes& png, std::size_t entry, bool offset, std::uint32_t value)
{
    writeBigEndian (png, bodyOf (png, PngSegmentIndex::chunkType) + entry * PngSegmentIndex::entryBytes + (offset ? 4 : 0), value);
    fixCrc (png, PngSegmentIndex::chunkType);
}

inline void removeChunk (Bytes& png, const char* type)
{
    const auto at = chunkAt (png, type);
    png.erase (png.begin() + static_cast<std::ptrdiff_t> (at), png.begin() + static_cast<std::ptrdiff_t> (at + 12 + readBigEndian (png, at)));
}
} // namespace PngBytes
