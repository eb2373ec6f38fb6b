#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A PNG as the artwork generator writes it, read in place from memory: 8-bit RGB or RGBA, not
// interlaced, one IDAT chunk and a segment index (PngSegmentIndex), every row unfiltered. Each
// segment of rows inflates on its own, straight from its flush point. Everything is checked
// before a byte is trusted: the chunk structure and every CRC, the header, the index against the
// image data. Plain C++ and zlib; the bytes must outlive the object.
class IndexedPng
{
public:
    enum class Verdict
    {
        indexed, // ours: segments can be inflated
        plain,   // a well-formed PNG without the index: left to a general decoder
        refused  // damaged, or indexed but not in the form the index is written for
    };

    struct Segment
    {
        int firstRow;
        int endRow;
        std::size_t begin; // byte range in the image data
        std::size_t end;
    };

    // Receives each row of a segment: RGB or RGBA bytes, width pixels of straight colour.
    class RowSink
    {
    public:
        virtual ~RowSink() = default;
        virtual void row (int y, const std::uint8_t* colour) = 0;
    };

    Verdict read (const std::uint8_t* bytes, std::size_t size);

    int width() const noexcept { return imageWidth; }
    int height() const noexcept { return imageHeight; }
    bool hasAlpha() const noexcept { return alpha; }
    const std::vector<Segment>& segments() const noexcept { return segmentList; }

    // The segment holding a row (rows outside the image are clamped to it).
    std::size_t segmentOfRow (int y) const noexcept;

    // Inflates one segment and hands its rows to sink in order. False, with the rows after the
    // fault not handed over, when the data does not inflate to exactly the segment's unfiltered
    // rows.
    bool inflateSegment (std::size_t index, RowSink& sink) const;

    // Largest image the editor's reader takes: far beyond any interface image, far below what
    // could overflow a row or a buffer size.
    static constexpr int maxEdge = 1 << 15;
    // Largest pixel count, so that a damaged header cannot ask for an absurd buffer: 16 M
    // pixels, ten times the knob strip.
    static constexpr std::int64_t maxPixels = std::int64_t { 1 } << 24;

private:
    Verdict classify (const std::uint8_t* bytes, std::size_t size);
    bool readHeader (const std::uint8_t* body, std::uint32_t length);
    bool readIndex (const std::uint8_t* body, std::uint32_t length);

    int imageWidth = 0;
    int imageHeight = 0;
    bool alpha = false;
    const std::uint8_t* imageData = nullptr;
    std::size_t imageDataSize = 0;
    std::vector<Segment> segmentList;
};
