// The editor's own PNG reader, on the embedded files and on damaged copies of them. Plain C++ and
// zlib, so that it also builds on its own under the sanitizers.
#include "IndexedPng.h"
#include "PngBytes.h"
#include "PngSegmentIndex.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace PngBytes;

// Every row of an image through zlib's ordinary reader, the whole stream at once with its header
// and Adler-32 checked, the filter bytes dropped: the reference for the segments.
Bytes wholeStreamRows (const Bytes& png, const IndexedPng& read)
{
    const auto idat = chunkAt (png, "IDAT");
    const std::size_t colourBytes = static_cast<std::size_t> (read.width()) * (read.hasAlpha() ? 4 : 3);
    Bytes raw ((colourBytes + 1) * static_cast<std::size_t> (read.height()));
    uLongf size = static_cast<uLongf> (raw.size());
    if (uncompress (raw.data(), &size, png.data() + idat + 8, readBigEndian (png, idat)) != Z_OK || size != raw.size())
        return {};
    Bytes rows;
    for (int y = 0; y < read.height(); ++y)
    {
        const auto* row = raw.data() + static_cast<std::size_t> (y) * (colourBytes + 1);
        if (row[0] != 0)
            return {};
        rows.insert (rows.end(), row + 1, row + 1 + colourBytes);
    }
    return rows;
}

class RowCollector : public IndexedPng::RowSink
{
public:
    explicit RowCollector (const IndexedPng& read)
        : colourBytes (static_cast<std::size_t> (read.width()) * (read.hasAlpha() ? 4 : 3)),
          rows (colourBytes * static_cast<std::size_t> (read.height())),
          timesSeen (static_cast<std::size_t> (read.height()))
    {
    }

    void row (int y, const std::uint8_t* colour) override
    {
        std::memcpy (rows.data() + static_cast<std::size_t> (y) * colourBytes, colour, colourBytes);
        ++timesSeen[static_cast<std::size_t> (y)];
    }

    std::size_t colourBytes;
    Bytes rows;
    std::vector<int> timesSeen;
};
} // namespace

// Every segment, inflated on its own from its flush point, last one first, gives exactly its rows
// of the whole stream; the segments cover the image once; the header is read as written.
TEST (IndexedPng, EverySegmentOfEveryEmbeddedFileInflatesAloneToItsRowsOfTheWholeStream)
{
    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        SCOPED_TRACE (BinaryData::originalFilenames[i]);
        const auto png = resource (BinaryData::namedResourceList[i]);
        IndexedPng read;
        ASSERT_EQ (read.read (png.data(), png.size()), IndexedPng::Verdict::indexed);
        EXPECT_EQ (static_cast<int> (readBigEndian (png, 16)), read.width());
        EXPECT_EQ (static_cast<int> (readBigEndian (png, 20)), read.height());
        EXPECT_EQ (read.hasAlpha(), png[25] == 6);

        RowCollector collected (read);
        for (auto s = read.segments().size(); s-- > 0;)
            EXPECT_TRUE (read.inflateSegment (s, collected)) << "segment " << s;
        EXPECT_EQ (collected.timesSeen, std::vector<int> (static_cast<std::size_t> (read.height()), 1));
        EXPECT_TRUE (collected.rows == wholeStreamRows (png, read));
    }
}

// A knob strip can be drawn a frame at a time: one segment per 133-row frame.
TEST (IndexedPng, AKnobStripHasASegmentPerFrame)
{
    const auto png = resource ("knob_output_db_png");
    IndexedPng read;
    ASSERT_EQ (read.read (png.data(), png.size()), IndexedPng::Verdict::indexed);
    ASSERT_EQ (read.segments().size(), 101u);
    for (std::size_t frame = 0; frame < 101; ++frame)
    {
        EXPECT_EQ (read.segments()[frame].firstRow, static_cast<int> (frame) * 133);
        EXPECT_EQ (read.segmentOfRow (static_cast<int> (frame) * 133 + 132), frame);
    }
}

namespace
{
struct Damage
{
    const char* what;
    std::function<void (Bytes&)> apply;
};

// Rewrites a byte or a number of the header, CRC made right again.
void setHeaderByte (Bytes& png, std::size_t at, std::uint8_t value)
{
    png[at] = value;
    fixCrc (png, "IHDR");
}

void setHeaderNumber (Bytes& png, std::size_t at, std::uint32_t value)
{
    writeBigEndian (png, at, value);
    fixCrc (png, "IHDR");
}

// choice_amp_mode.png: 145 x 290 RGBA, two segments of 145 rows.
const Damage damages[] = {
    { "not a PNG signature", [] (Bytes& b) { b[1] = 'Q'; } },
    { "nothing but the signature", [] (Bytes& b) { b.resize (8); } },
    { "cut inside the signature", [] (Bytes& b) { b.resize (5); } },
    { "cut inside the header", [] (Bytes& b) { b.resize (20); } },
    { "cut inside the index", [] (Bytes& b) { b.resize (bodyOf (b, PngSegmentIndex::chunkType) + 6); } },
    { "cut inside the image data", [] (Bytes& b) { b.resize (bodyOf (b, "IDAT") + lengthOf (b, "IDAT") / 2); } },
    { "cut before the end chunk", [] (Bytes& b) { b.resize (b.size() > 12 ? b.size() - 12 : 0); } },
    { "cut in the last byte", [] (Bytes& b) { b.pop_back(); } },
    { "a bit flipped in the index", [] (Bytes& b) { b[bodyOf (b, PngSegmentIndex::chunkType) + 13] ^= 0x04; } },
    { "a bit flipped in the image data", [] (Bytes& b) { b[bodyOf (b, "IDAT") + 100] ^= 0x10; } },
    { "a wrong header CRC", [] (Bytes& b) { b[bodyOf (b, "IHDR") + 13] ^= 0x01; } },
    { "a wrong image data CRC", [] (Bytes& b) { b[bodyOf (b, "IDAT") + lengthOf (b, "IDAT")] ^= 0x80; } },
    { "a chunk length past the end", [] (Bytes& b) { writeBigEndian (b, chunkAt (b, "IDAT"), 0x7ffffff0u); } },
    { "a second offset beyond the data", [] (Bytes& b) { setIndex (b, 1, true, lengthOf (b, "IDAT") + 1000); } },
    { "a second offset at the very end of the data", [] (Bytes& b) { setIndex (b, 1, true, lengthOf (b, "IDAT")); } },
    { "offsets out of order", [] (Bytes& b) { setIndex (b, 1, true, 1); } },
    { "a first offset inside the zlib header", [] (Bytes& b) { setIndex (b, 0, true, 0); } },
    { "rows out of order", [] (Bytes& b) { setIndex (b, 1, false, 0); } },
    { "a row below the image", [] (Bytes& b) { setIndex (b, 1, false, 290); } },
    { "an index that is not whole entries",
      [] (Bytes& b) {
          const auto at = chunkAt (b, PngSegmentIndex::chunkType);
          writeBigEndian (b, at, readBigEndian (b, at) - 4);
          b.erase (b.begin() + static_cast<std::ptrdiff_t> (at + 8 + 12), b.begin() + static_cast<std::ptrdiff_t> (at + 8 + 16));
          fixCrc (b, PngSegmentIndex::chunkType);
      } },
    { "16-bit samples", [] (Bytes& b) { setHeaderByte (b, 24, 16); } },
    { "interlaced rows", [] (Bytes& b) { setHeaderByte (b, 28, 1); } },
    { "a height far beyond the image data", [] (Bytes& b) { setHeaderNumber (b, 20, 0x7fffffffu); } },
    { "a zero width", [] (Bytes& b) { setHeaderNumber (b, 16, 0); } },
    { "a size too large to decode", [] (Bytes& b) { setHeaderNumber (b, 16, 20000); setHeaderNumber (b, 20, 20000); } },
};
} // namespace

// Damage is refused before any pixel is decoded, whatever part of the file it hits.
TEST (IndexedPng, RefusesDamagedFilesWithoutReadingPastThem)
{
    const auto original = resource ("choice_amp_mode_png");
    {
        IndexedPng read;
        ASSERT_EQ (read.read (original.data(), original.size()), IndexedPng::Verdict::indexed);
        ASSERT_EQ (read.segments().size(), 2u);
    }
    for (const auto& damage : damages)
    {
        SCOPED_TRACE (damage.what);
        auto damaged = original;
        damage.apply (damaged);
        // An exact-size copy, so that the sanitizers see any read past its end.
        const std::unique_ptr<std::uint8_t[]> exact (new std::uint8_t[damaged.size()]);
        std::memcpy (exact.get(), damaged.data(), damaged.size());
        IndexedPng read;
        EXPECT_EQ (read.read (exact.get(), damaged.size()), IndexedPng::Verdict::refused);
        EXPECT_TRUE (read.segments().empty());
    }
    IndexedPng read;
    EXPECT_EQ (read.read (nullptr, 0), IndexedPng::Verdict::refused);
}

// An index whose CRC is right but whose offset does not lead to a flush point cannot be found out
// before inflating: the segment it misleads fails, and hands over no row past the fault.
TEST (IndexedPng, ASegmentThatDoesNotInflateToItsRowsFails)
{
    auto png = resource ("choice_amp_mode_png");
    setIndex (png, 1, true, lengthOf (png, "IDAT") - 1);

    IndexedPng read;
    ASSERT_EQ (read.read (png.data(), png.size()), IndexedPng::Verdict::indexed);
    RowCollector collected (read);
    EXPECT_TRUE (read.inflateSegment (0, collected));
    EXPECT_FALSE (read.inflateSegment (1, collected));
    EXPECT_FALSE (read.inflateSegment (2, collected));
    for (int y = 0; y < 290; ++y)
        EXPECT_EQ (collected.timesSeen[static_cast<std::size_t> (y)], y < 145 ? 1 : 0) << y;
}

// Without the index the file is an ordinary PNG, left to a general decoder.
TEST (IndexedPng, AFileWithoutTheIndexIsPlain)
{
    auto png = resource ("choice_amp_mode_png");
    removeChunk (png, PngSegmentIndex::chunkType);
    IndexedPng read;
    EXPECT_EQ (read.read (png.data(), png.size()), IndexedPng::Verdict::plain);
}
