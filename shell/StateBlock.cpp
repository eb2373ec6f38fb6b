#include "StateBlock.h"

#include <algorithm>
#include <cstdint>

namespace
{

constexpr uint8_t stateMagic[4] = { 'V', 'C', '2', '!' };

// Length of a strict UTF-8 sequence starting at p (at most `available` bytes), or 0 if it is
// malformed: a stray continuation byte, an overlong form, a surrogate, a code point above
// U+10FFFF or a sequence cut short. The framework's decoder would read past the end of a cut
// sequence, so nothing reaches it unchecked.
size_t utf8SequenceLength (const uint8_t* p, size_t available)
{
    const uint8_t lead = p[0];
    size_t length = 0;
    uint32_t lowest = 0;
    uint32_t code = 0;

    if (lead < 0x80)
        return 1;
    if (lead >= 0xc2 && lead <= 0xdf)
    {
        length = 2;
        lowest = 0x80;
        code = lead & 0x1fu;
    }
    else if (lead >= 0xe0 && lead <= 0xef)
    {
        length = 3;
        lowest = 0x800;
        code = lead & 0x0fu;
    }
    else if (lead >= 0xf0 && lead <= 0xf4)
    {
        length = 4;
        lowest = 0x10000;
        code = lead & 0x07u;
    }
    else
    {
        return 0;
    }

    if (length > available)
        return 0;

    for (size_t i = 1; i < length; ++i)
    {
        if ((p[i] & 0xc0) != 0x80)
            return 0;
        code = (code << 6) | (p[i] & 0x3fu);
    }

    if (code < lowest || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
        return 0;

    return length;
}

} // namespace

std::optional<juce::String> readStateBlockText (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 8)
        return std::nullopt;

    const auto* bytes = static_cast<const uint8_t*> (data);
    for (size_t i = 0; i < 4; ++i)
        if (bytes[i] != stateMagic[i])
            return std::nullopt;

    // The length is read as a signed number: 0 and anything with the top bit set are refused.
    const auto length = static_cast<int32_t> (static_cast<uint32_t> (bytes[4]) | (static_cast<uint32_t> (bytes[5]) << 8)
                                              | (static_cast<uint32_t> (bytes[6]) << 16)
                                              | (static_cast<uint32_t> (bytes[7]) << 24));
    if (length <= 0)
        return std::nullopt;

    // Only the bytes actually present are taken; the text ends at its first zero byte, as the
    // parser would see it.
    const auto* text = bytes + 8;
    const auto available = static_cast<size_t> (std::min (sizeInBytes - 8, length));
    size_t end = 0;
    while (end < available && text[end] != 0)
    {
        const auto step = utf8SequenceLength (text + end, available - end);
        if (step == 0)
            return std::nullopt;
        end += step;
    }

    if (end == 0)
        return std::nullopt;

    return juce::String::fromUTF8 (reinterpret_cast<const char*> (text), static_cast<int> (end));
}
