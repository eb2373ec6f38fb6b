/*
 * Unpacks a VST3 preset held in memory and ties it to the plug-in that saved it. readVstPreset
 * goes from the fixed header to the chunk list and on to the component state, checking each offset
 * against the file size before reading there and throwing at the first that does not fit.
 * checkPresetBelongsTo then hashes the preset's class id and compares the result with the loaded
 * plug-in's id.
 */
#include "VstPresetFile.h"

#include "RenderError.h"

#include <array>
#include <cstring>
#include <optional>

namespace
{
constexpr size_t headerSize = 4 + 4 + 32 + 8;
constexpr size_t listEntrySize = 4 + 8 + 8;

uint32_t readLittle32 (const uint8_t* bytes)
{
    // Each byte is widened before its shift, because 0x80 shifted left by 24 does not fit a signed
    // int.
    return static_cast<uint32_t> (bytes[0]) | static_cast<uint32_t> (bytes[1]) << 8
           | static_cast<uint32_t> (bytes[2]) << 16 | static_cast<uint32_t> (bytes[3]) << 24;
}

uint64_t readLittle64 (const uint8_t* bytes)
{
    return static_cast<uint64_t> (readLittle32 (bytes)) | static_cast<uint64_t> (readLittle32 (bytes + 4)) << 32;
}

// The class id's four 32-bit words, read the way the VST3 SDK writes them (first word first).
std::optional<std::array<uint32_t, 4>> classIdWords (const std::string& text)
{
    if (text.size() != 32 || ! juce::String (text).containsOnly ("0123456789abcdefABCDEF"))
        return std::nullopt;
    std::array<uint32_t, 4> words {};
    for (size_t i = 0; i < 4; ++i)
        words[i] = static_cast<uint32_t> (juce::String (text.substr (i * 8, 8)).getHexValue64());
    return words;
}

// The framework's VST3 hosting identifies a plug-in class by this hash of its class id's words.
int frameworkClassHash (const std::array<uint32_t, 4>& words)
{
    // Unsigned arithmetic wraps instead of overflowing. Word order counts: 1, 0, 0, 0 gives 31 *
    // 31 * 31 = 29791, while 0, 0, 0, 1 gives 1.
    uint32_t value = 0;
    for (const auto word : words)
        value = value * 31 + word;
    return static_cast<int> (value);
}
} // namespace

bool looksLikeVstPreset (const juce::MemoryBlock& file)
{
    return file.getSize() >= 4 && std::memcmp (file.getData(), "VST3", 4) == 0;
}

VstPreset readVstPreset (const juce::MemoryBlock& file, const std::string& path)
{
    auto damaged = [&] (const std::string& why) { return renderFailure ("bad VST3 preset " + path + ": " + why); };
    const auto* bytes = static_cast<const uint8_t*> (file.getData());
    const auto size = static_cast<uint64_t> (file.getSize());
    if (size < headerSize || ! looksLikeVstPreset (file))
        throw damaged ("the header is cut short");

    VstPreset preset;
    preset.classId.assign (reinterpret_cast<const char*> (bytes + 8), 32);
    if (! classIdWords (preset.classId))
        throw damaged ("its class id is not 32 hexadecimal digits");

    const auto listOffset = readLittle64 (bytes + 40);
    // The subtraction comes after listOffset > size is ruled out, so it cannot wrap. The 8 bytes
    // are the tag and the entry count.
    if (listOffset < headerSize || listOffset > size || size - listOffset < 8 || std::memcmp (bytes + listOffset, "List", 4) != 0)
        throw damaged ("no chunk list where the header says it is");
    const auto entries = readLittle32 (bytes + listOffset + 4);
    // A list at offset 100 of a 150-byte file leaves 42 bytes after its tag and count, room for
    // two 20-byte entries.
    if (entries > (size - listOffset - 8) / listEntrySize)
        throw damaged ("the chunk list runs past the end of the file");

    for (uint32_t i = 0; i < entries; ++i)
    {
        const auto* entry = bytes + listOffset + 8 + i * listEntrySize;
        if (std::memcmp (entry, "Comp", 4) != 0)
            continue;
        const auto offset = readLittle64 (entry + 4);
        const auto length = readLittle64 (entry + 12);
        if (offset > size || length > size - offset)
            throw damaged ("its component state runs past the end of the file");
        // The first "Comp" entry wins; later ones are not looked at.
        preset.componentState.append (bytes + offset, static_cast<size_t> (length));
        return preset;
    }
    throw damaged ("it holds no component state (\"Comp\" chunk)");
}

void checkPresetBelongsTo (const std::string& classId, const juce::AudioPluginInstance& plugin, const std::string& path)
{
    const auto description = plugin.getPluginDescription();
    const auto words = classIdWords (classId);
    if (! words || frameworkClassHash (*words) != description.uniqueId)
        throw renderFailure ("the VST3 preset " + path + " belongs to another plug-in (class id " + classId
                             + "), not to " + description.name.toStdString());
}
