/*
 * Walks the chunk headers of a WAV or AIFF stream from its start until the sample chunk turns up
 * or the headers run out. The stream is left wherever the search ended, so a caller that reads on
 * must reposition it.
 */
#include "SampleChunk.h"

#include <cstring>

namespace
{
// AIFF stores sizes high byte first, WAV low byte first. Going through unsigned char keeps bytes
// above 127 from being sign-extended.
uint32_t sizeField (const char* bytes, bool bigEndian)
{
    const auto* b = reinterpret_cast<const unsigned char*> (bytes);
    return bigEndian ? (uint32_t (b[0]) << 24) | (uint32_t (b[1]) << 16) | (uint32_t (b[2]) << 8) | b[3]
                     : (uint32_t (b[3]) << 24) | (uint32_t (b[2]) << 16) | (uint32_t (b[1]) << 8) | b[0];
}
} // namespace

bool hasSampleChunk (juce::InputStream& stream)
{
    char form[12] {};
    if (! stream.setPosition (0) || stream.read (form, sizeof form) != sizeof form)
        return true;   // too short to be either: the reader has refused it already

    const auto is = [] (const char* bytes, const char* tag) { return std::memcmp (bytes, tag, 4) == 0; };
    const bool wave = (is (form, "RIFF") || is (form, "RF64")) && is (form + 8, "WAVE");
    const bool aiff = is (form, "FORM") && (is (form + 8, "AIFF") || is (form + 8, "AIFC"));
    if (! wave && ! aiff)
        return true;

    const char* target = wave ? "data" : "SSND";
    const int headerBytes = wave ? 8 : 16;   // SSND opens with its offset and block size
    for (;;)
    {
        char header[16] {};
        const auto start = stream.getPosition();
        if (stream.read (header, headerBytes) != headerBytes)
            return false;
        if (is (header, target))
            return true;
        const juce::int64 size = sizeField (header + 4, aiff);
        // Chunks are padded to even length: a size of 5 skips 8 + 5 + 1 = 14 bytes. The 64-bit
        // size keeps the sum from wrapping.
        if (! stream.setPosition (start + 8 + size + (size & 1)))
            return false;
    }
}
