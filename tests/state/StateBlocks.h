#pragma once

#include "ParameterLayout.h"
#include "PluginProcessor.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Saved-state blocks and the processor's raw values, shared by the state suites and the fuzz
// target (which has no test framework).
namespace statetest
{

using Bytes = std::vector<uint8_t>;
using RawValues = std::array<float, 23>;

inline float raw (OskaroAC30SIMTelvaneAudioProcessor& p, const char* id)
{
    return p.getParameterTree().getRawParameterValue (id)->load();
}

// The 23 raw values in host order.
inline RawValues rawValues (OskaroAC30SIMTelvaneAudioProcessor& p)
{
    RawValues values {};
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = raw (p, parameterPortTable[i].id);
    return values;
}

inline Bytes save (OskaroAC30SIMTelvaneAudioProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    const auto* data = static_cast<const uint8_t*> (block.getData());
    return Bytes (data, data + block.getSize());
}

inline void load (OskaroAC30SIMTelvaneAudioProcessor& p, const Bytes& block)
{
    p.setStateInformation (block.data(), static_cast<int> (block.size()));
}

inline void putLength (Bytes& block, uint32_t length)
{
    for (size_t i = 0; i < 4; ++i)
        block[4 + i] = static_cast<uint8_t> (length >> (8 * i));
}

inline uint32_t lengthField (const Bytes& block)
{
    uint32_t length = 0;
    for (size_t i = 0; i < 4; ++i)
        length |= static_cast<uint32_t> (block[4 + i]) << (8 * i);
    return length;
}

// A block laid out as the plug-in writes it, around any text.
inline Bytes blockAround (const std::string& text)
{
    Bytes block (text.size() + 9, 0);
    const char magic[] = "VC2!";
    std::copy (magic, magic + 4, block.begin());
    std::copy (text.begin(), text.end(), block.begin() + 8);
    putLength (block, static_cast<uint32_t> (text.size()));
    return block;
}

inline std::string textOf (const Bytes& block)
{
    return std::string (block.begin() + 8, block.end() - 1);
}

} // namespace statetest
