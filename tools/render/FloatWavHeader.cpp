/*
 * Rewrites the front of a finished float WAV in place so that it carries a longer format chunk and
 * a frame count. It reads the first 96 bytes, goes on only if they match one exact chunk layout,
 * then builds 84 replacement bytes and writes them after the 12-byte RIFF header. The sample data
 * and the RIFF size stay valid because no byte after the header moves.
 */
#include "FloatWavHeader.h"

#include <array>
#include <cstring>

namespace
{
// RIFF header, then the framework's padding chunk and its 16-byte format chunk.
constexpr size_t riffHeaderSize = 12;
constexpr size_t paddingChunkSize = 8 + 52;
constexpr size_t formatChunkSize = 8 + 16;
constexpr size_t rewrittenSize = paddingChunkSize + formatChunkSize;
constexpr uint16_t ieeeFloatTag = 3;

void putLittle (uint8_t* at, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        at[i] = static_cast<uint8_t> (value >> (8 * i));
}

uint32_t getLittle (const uint8_t* at, int bytes)
{
    uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = value << 8 | at[i];
    return value;
}
} // namespace

bool completeFloatWavHeader (const juce::File& file, int64_t framesPerChannel)
{
    std::array<uint8_t, riffHeaderSize + rewrittenSize> header {};
    {
        juce::FileInputStream in { file };
        if (! in.openedOk() || in.read (header.data(), static_cast<int> (header.size())) != static_cast<int> (header.size()))
            return false;
    }
    const auto* padding = header.data() + riffHeaderSize;
    const auto* format = padding + paddingChunkSize;
    const bool expectedLayout = std::memcmp (header.data(), "RIFF", 4) == 0 && std::memcmp (header.data() + 8, "WAVE", 4) == 0
                                && std::memcmp (padding, "JUNK", 4) == 0 && getLittle (padding + 4, 4) == paddingChunkSize - 8
                                && std::memcmp (format, "fmt ", 4) == 0 && getLittle (format + 4, 4) == formatChunkSize - 8
                                && getLittle (format + 8, 2) == ieeeFloatTag;
    if (! expectedLayout)
        return true;
    // The "fact" chunk holds the count in 32 bits.
    if (framesPerChannel < 0 || framesPerChannel > 0xffffffffLL)
        return false;

    std::array<uint8_t, rewrittenSize> replacement {};
    auto* at = replacement.data();
    std::memcpy (at, "fmt ", 4);
    putLittle (at + 4, 18, 4);
    std::memcpy (at + 8, format + 8, 16);   // tag, channels, rate, byte rate, alignment, bits
    putLittle (at + 24, 0, 2);              // no extension bytes
    at += 26;
    std::memcpy (at, "fact", 4);
    putLittle (at + 4, 4, 4);
    putLittle (at + 8, static_cast<uint32_t> (framesPerChannel), 4);
    at += 12;
    std::memcpy (at, "JUNK", 4);
    // The new chunks take 26 + 12 bytes, so 46 remain: 8 of chunk header and 38 of padding.
    putLittle (at + 4, static_cast<uint32_t> (replacement.data() + replacement.size() - at - 8), 4);

    juce::FileOutputStream out { file };
    // The stream starts at the end of an existing file, hence the move back to byte 12. Flushing
    // comes before the status check so that a failed buffered write is seen.
    return out.openedOk() && out.setPosition (static_cast<juce::int64> (riffHeaderSize))
           && out.write (replacement.data(), replacement.size()) && (out.flush(), out.getStatus().wasOk());
}
