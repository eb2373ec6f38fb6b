#include "StateBlocks.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

// libFuzzer entry: arbitrary bytes go to setStateInformation, as a host restoring a project would
// pass them. After every input the processor must hold 23 values its parameters can take, save a
// well-formed block, and load that block back without changing anything.

namespace
{

using namespace statetest;

[[noreturn]] void fail (const char* what, const char* id = "")
{
    std::fprintf (stderr, "state fuzz: %s %s\n", what, id);
    std::abort();
}

struct Fixture
{
    // Like a host: the framework's message system exists before any processor.
    juce::ScopedJuceInitialiser_GUI juce;
    OskaroAC30SIMTelvaneAudioProcessor processor;
    // Every parameter at the end of its range farthest from its default, so that a wrongly
    // accepted block, which most seeds turn into default values, shows as a change.
    Bytes startBlock;
};

Fixture* fixture = nullptr;

bool sameBits (const RawValues& a, const RawValues& b)
{
    return std::memcmp (a.data(), b.data(), sizeof (RawValues)) == 0;
}

// Every value finite, inside its range and on its parameter's grid.
void checkValuesHeld (OskaroAC30SIMTelvaneAudioProcessor& p, const RawValues& values)
{
    for (size_t i = 0; i < values.size(); ++i)
    {
        const auto* id = parameterPortTable[i].id;
        const auto& parameter = *p.getParameterTree().getParameter (id);
        const auto& range = parameter.getNormalisableRange();
        const auto v = values[i];
        if (! std::isfinite (v))
            fail ("non-finite value", id);
        if (v < range.start || v > range.end)
            fail ("value out of range", id);
        if (parameter.convertFrom0to1 (parameter.convertTo0to1 (v)) != v)
            fail ("value off its grid", id);
    }
}

// Magic, length = size - 9, a closing zero, and a "PARAMETERS" document with one "PARAM" child
// per parameter whose value is what the parameter holds.
void checkSavedBlock (const Bytes& block, const RawValues& values)
{
    if (block.size() < 10 || std::memcmp (block.data(), "VC2!", 4) != 0 || block.back() != 0)
        fail ("saved block has a bad frame");

    const auto length = lengthField (block);
    if (length != block.size() - 9)
        fail ("saved block length disagrees with its size");

    const auto text = juce::String::fromUTF8 (reinterpret_cast<const char*> (block.data() + 8), static_cast<int> (length));
    const auto xml = juce::parseXML (text);
    if (xml == nullptr || xml->getTagName() != "PARAMETERS")
        fail ("saved block is not a PARAMETERS document");

    for (size_t i = 0; i < values.size(); ++i)
    {
        const auto* id = parameterPortTable[i].id;
        int found = 0;
        for (auto* child : xml->getChildWithTagNameIterator ("PARAM"))
        {
            if (child->getStringAttribute ("id") != id)
                continue;
            ++found;
            if (static_cast<float> (child->getDoubleAttribute ("value")) != values[i])
                fail ("saved value differs from the held one", id);
        }
        if (found != 1)
            fail ("saved block does not hold its parameter exactly once", id);
    }
}

// A block the loader must refuse on its frame alone: too short, wrong magic, length 0 or negative.
bool frameIsRefused (const uint8_t* data, size_t size)
{
    if (size < 9 || std::memcmp (data, "VC2!", 4) != 0)
        return true;
    const auto length = static_cast<uint32_t> (data[4]) | (static_cast<uint32_t> (data[5]) << 8)
                        | (static_cast<uint32_t> (data[6]) << 16) | (static_cast<uint32_t> (data[7]) << 24);
    return length == 0 || (length & 0x80000000u) != 0;
}

} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    // Kept for the whole run: libFuzzer ends the process without unwinding.
    fixture = new Fixture();
    for (auto* parameter : fixture->processor.getParameters())
        parameter->setValueNotifyingHost (parameter->getDefaultValue() < 0.5f ? 1.0f : 0.0f);
    fixture->startBlock = save (fixture->processor);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size > static_cast<size_t> (std::numeric_limits<int>::max()))
        return -1;

    auto& p = fixture->processor;

    // Each input starts from the same settings, so a finding replays on its own.
    load (p, fixture->startBlock);
    const auto before = rawValues (p);

    p.setStateInformation (size == 0 ? nullptr : data, static_cast<int> (size));
    const auto after = rawValues (p);

    if (frameIsRefused (data, size) && ! sameBits (before, after))
        fail ("a block with a bad frame changed a setting");

    checkValuesHeld (p, after);

    const auto saved = save (p);
    checkSavedBlock (saved, after);

    // What was saved loads back to the same values and saves the same bytes again.
    load (p, saved);
    if (! sameBits (rawValues (p), after))
        fail ("reloading the saved block changed a setting");
    if (save (p) != saved)
        fail ("saving again gave different bytes");

    return 0;
}
