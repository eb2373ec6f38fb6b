/*
 * Turns the embedded speaker responses into the form the convolver reads. Each text goes from
 * Base64 to bytes, the RIFF chunks are walked for format and data, and the samples are then split
 * into a reversed 32-tap head and two sets of partition spectra. Both transforms must be prepared
 * before buildBank is called, as the spectra are made with them.
 */
#include "cabinet/ImpulseResponseBank.h"

#include "cabinet/EmbeddedVoices.h"
#include "convolution/PartitionSpectrum.h"

#include <cstring>

namespace torvell
{

namespace
{

// A full response takes 44 + 2048 x 4 = 8236 bytes, which leaves 764 for further chunks.
constexpr uint32_t decodeCapacity = 9000;

int base64Value (unsigned char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

// Returns the decoded length, or -1 when the text would not fit in the buffer.
long decodeBase64 (const char* text, unsigned char* bytes)
{
    uint32_t pending = 0;
    uint32_t bitCount = 0;
    long length = 0;
    for (const char* p = text; *p != '\0' && *p != '='; ++p)
    {
        const int v = base64Value (static_cast<unsigned char> (*p));
        if (v < 0)
            continue; // line breaks and other stray characters
        // At most 12 bits are waiting here, so the mask drops only bits already written out. For
        // "TQ", 19 and 16 give 1232 in 12 bits; shifted right by 4 that is byte 77, with 4 bits
        // left over.
        pending = ((pending << 6) | static_cast<uint32_t> (v)) & 0xFFFFFu;
        bitCount += 6;
        if (bitCount >= 8)
        {
            bitCount -= 8;
            if (length >= static_cast<long> (decodeCapacity))
                return -1;
            bytes[length++] = static_cast<unsigned char> ((pending >> bitCount) & 0xFFu);
        }
    }
    return length;
}

uint32_t read16 (const unsigned char* p) { return static_cast<uint32_t> (p[0] | (p[1] << 8)); }

uint32_t read32 (const unsigned char* p)
{
    return static_cast<uint32_t> (p[0]) | (static_cast<uint32_t> (p[1]) << 8)
         | (static_cast<uint32_t> (p[2]) << 16) | (static_cast<uint32_t> (p[3]) << 24);
}

bool sameTag (const unsigned char* p, const char* tag) { return std::memcmp (p, tag, 4) == 0; }

} // namespace

bool readEmbeddedWave (const char* text, float* out)
{
    // Cleared first, so that a fault or a short response leaves zeros behind.
    for (uint32_t i = 0; i < cabinetResponseLength; ++i)
        out[i] = 0.0f;
    if (text == nullptr)
        return false;

    unsigned char bytes[decodeCapacity] = {};
    const long decoded = decodeBase64 (text, bytes);
    // 44 bytes is the smallest complete header: 12 for RIFF, 24 for the format chunk and 8 for the
    // data chunk's own header.
    if (decoded < 44 || ! sameTag (bytes, "RIFF") || ! sameTag (bytes + 8, "WAVE"))
        return false;
    const uint64_t length = static_cast<uint64_t> (decoded);

    uint32_t formatTag = 0, channels = 0, rate = 0, bits = 0;
    bool haveData = false;
    uint64_t dataStart = 0, dataSize = 0;
    // 64-bit offsets: a size near 2^32 cannot wrap the bounds check.
    for (uint64_t pos = 12; pos + 8 <= length;)
    {
        const unsigned char* header = bytes + pos;
        const uint64_t size = read32 (header + 4);
        // A chunk that runs past the decoded bytes ends the walk; those found before it still
        // count.
        if (pos + 8 + size > length)
            break;
        const unsigned char* body = header + 8;
        if (sameTag (header, "fmt ") && size >= 16)
        {
            formatTag = read16 (body);
            channels = read16 (body + 2);
            rate = read32 (body + 4);
            bits = read16 (body + 14);
        }
        else if (sameTag (header, "data"))
        {
            haveData = true;
            dataStart = pos + 8;
            dataSize = size;
        }
        // Chunks are padded to even length: a size of 5 advances by 8 + 5 + 1 = 14.
        pos += 8 + size + (size & 1u);
    }

    // Whole samples only: 10 data bytes give 2.
    const uint64_t count = dataSize / 4 < cabinetResponseLength ? dataSize / 4 : cabinetResponseLength;
    // Checked after the walk, so the chunks may come in either order. Format tag 3 is IEEE float.
    if (! haveData || channels != 1 || rate != 48000 || formatTag != 3 || bits != 32 || count < 1)
        return false;

    for (uint64_t i = 0; i < count; ++i)
    {
        const uint32_t word = read32 (bytes + dataStart + 4 * i);
        std::memcpy (&out[i], &word, sizeof (float));
    }
    return true;
}

void buildBank (ImpulseResponseBank& bank, const FoldedFft<cabinetShortPartitionSize>& shortFft,
                const FoldedFft<cabinetLongPartitionSize>& longFft)
{
    buildBank (bank, shortFft, longFft, resources::speakerVoiceTexts);
}

void buildBank (ImpulseResponseBank& bank, const FoldedFft<cabinetShortPartitionSize>& shortFft,
                const FoldedFft<cabinetLongPartitionSize>& longFft, const char* const* texts)
{
    for (uint32_t v = 0; v < speakerVoiceCount; ++v)
    {
        float h[cabinetResponseLength];
        // The failed read left h all zeros, so this one sample completes the impulse.
        if (! readEmbeddedWave (texts[v], h))
            h[0] = 1.0f; // a unit impulse passes the signal unchanged
        // Every voice's trim gain is 1: the responses are used at their stored level.

        VoiceData& voice = bank.voices[v];
        for (uint32_t k = 0; k < cabinetHeadLength; ++k)
            voice.headTaps[k] = h[cabinetHeadLength - 1 - k];
        // Scratch sized for the long frames and shared by the short ones.
        float frame[2 * cabinetLongPartitionSize];
        for (uint32_t p = 0; p < cabinetShortPartitionCount; ++p)
            makePartitionSpectrum (shortFft, h, cabinetResponseLength, cabinetHeadLength + cabinetShortPartitionSize * p,
                                   1.0, frame, voice.Hshort[p]);
        // The last partition spans 1920 to 2175, past the response's end at 2048, so the length is
        // passed along.
        for (uint32_t p = 0; p < cabinetLongPartitionCount; ++p)
            makePartitionSpectrum (longFft, h, cabinetResponseLength, cabinetLongStageStart + cabinetLongPartitionSize * p,
                                   1.0, frame, voice.Hlong[p]);
    }
}

} // namespace torvell
