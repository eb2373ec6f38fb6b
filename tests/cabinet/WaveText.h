/*
 * Assembles a file from the inside out: fmtBody and floatBody give chunk bodies, chunk adds tag
 * and size, riff wraps the joined chunks, and toBase64 turns the result into text. Integers are
 * written low byte first whatever the machine's own byte order. fromBase64 goes the other way for
 * checks on existing texts.
 */
#pragma once

// Builders for RIFF/WAVE byte strings and their Base64 text, written independently of the
// decoder under test.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace torvell::test
{

inline void appendU16 (std::string& s, uint32_t v)
{
    s += static_cast<char> (v & 0xFF);
    s += static_cast<char> ((v >> 8) & 0xFF);
}

inline void appendU32 (std::string& s, uint32_t v)
{
    appendU16 (s, v & 0xFFFF);
    appendU16 (s, v >> 16);
}

// Takes the size separately, so that a test can declare more bytes than it supplies. The tag must
// have at least four characters.
inline std::string chunk (const char* tag, const std::string& body, uint32_t declaredSize)
{
    std::string s (tag, 4);
    appendU32 (s, declaredSize);
    s += body;
    // The pad byte keeps the next chunk on an even offset and is not part of the declared size.
    if (body.size() % 2 != 0)
        s += '\0';
    return s;
}

inline std::string chunk (const char* tag, const std::string& body)
{
    return chunk (tag, body, static_cast<uint32_t> (body.size()));
}

inline std::string fmtBody (uint32_t tag, uint32_t channels, uint32_t rate, uint32_t bits, bool extended = false)
{
    std::string s;
    appendU16 (s, tag);
    appendU16 (s, channels);
    appendU32 (s, rate);
    // Mono 32-bit samples at 48000 Hz give 192000 bytes per second here and 4 bytes per frame in
    // the next field.
    appendU32 (s, rate * channels * bits / 8);
    appendU16 (s, channels * bits / 8);
    appendU16 (s, bits);
    if (extended)
        appendU16 (s, 0);
    return s;
}

inline std::string floatBody (const std::vector<float>& samples)
{
    std::string s;
    for (float x : samples)
    {
        uint32_t word = 0;
        std::memcpy (&word, &x, sizeof word);
        appendU32 (s, word);
    }
    return s;
}

inline std::string riff (const std::string& chunks)
{
    std::string s = "RIFF";
    // Counts the WAVE tag but not the eight bytes before it.
    appendU32 (s, static_cast<uint32_t> (chunks.size() + 4));
    return s + "WAVE" + chunks;
}

inline std::string toBase64 (const std::string& bytes)
{
    static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3)
    {
        const uint32_t v = (uint32_t (uint8_t (bytes[i])) << 16) | (uint32_t (uint8_t (bytes[i + 1])) << 8)
                         | uint32_t (uint8_t (bytes[i + 2]));
        for (int k = 3; k >= 0; --k)
            out += alphabet[(v >> (6 * k)) & 63];
    }
    // One byte left over gives two characters and two equals signs; two bytes give three
    // characters and one.
    const size_t rest = bytes.size() - i;
    if (rest > 0)
    {
        uint32_t v = uint32_t (uint8_t (bytes[i])) << 16;
        if (rest == 2)
            v |= uint32_t (uint8_t (bytes[i + 1])) << 8;
        out += alphabet[(v >> 18) & 63];
        out += alphabet[(v >> 12) & 63];
        out += rest == 2 ? alphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

inline std::string fromBase64 (const char* text)
{
    std::string out;
    uint32_t acc = 0;
    int bits = 0;
    for (const char* p = text; *p != '\0' && *p != '='; ++p)
    {
        const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        const char* at = std::strchr (alphabet, *p);
        if (at == nullptr)
            continue;
        acc = (acc << 6) | uint32_t (at - alphabet);
        bits += 6;
        if (bits >= 8)
        {
            // Up to six bits stay in acc for the next byte; older bits shift out of the top
            // unused.
            bits -= 8;
            out += static_cast<char> ((acc >> bits) & 0xFF);
        }
    }
    return out;
}

} // namespace torvell::test
