#include "StateBlocks.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

// libFuzzer entry: arbitrary bytes go to setStateInformation, as a host restoring a project would
// pass them. After every input the processor must hold 23 values its parameters can take, save a
// well-formed block, and load that block back without changing anything.
//
// Inputs are kept cheap so a minute covers a lot of ground: one processor for the whole run, put
// back to the start settings without parsing, and only when an input changed them; and the
// costly checks of a saved block (parsing it, reloading it, saving again) run once per distinct
// block, since their outcome depends on the block's bytes alone.

namespace
{

using namespace statetest;

[[noreturn]] void fail (const char* what, const char* id = "")
{
    std::fprintf (stderr, "state fuzz: %s %s\n", what, id);
    std::abort();
}

bool sameValues (const RawValues& a, const RawValues& b)
{
    return std::memcmp (a.data(), b.data(), sizeof (RawValues)) == 0;
}

// Saved blocks whose full checks have passed, with the values they hold. Fixed storage, set up
// once: an allocation per input would make libFuzzer suspect a leak and rerun the input under
// the leak checker. A block too long for a slot is simply checked in full every time.
class CheckedBlocks
{
public:
    static constexpr size_t slotCount = 4096;
    static constexpr size_t slotBytes = 4096;

    CheckedBlocks() : bytes (slotCount * slotBytes), slots (slotCount) {}

    // The values a block was checked with, or null when it has not been checked.
    const RawValues* find (const Bytes& block) const
    {
        const auto& slot = slots[slotOf (block)];
        if (slot.size != block.size() || block.size() > slotBytes
            || std::memcmp (&bytes[slotOf (block) * slotBytes], block.data(), block.size()) != 0)
            return nullptr;
        return &slot.values;
    }

    void remember (const Bytes& block, const RawValues& values)
    {
        if (block.size() > slotBytes)
            return;
        const auto index = slotOf (block);
        std::memcpy (&bytes[index * slotBytes], block.data(), block.size());
        slots[index] = { block.size(), values };
    }

private:
    struct Slot
    {
        size_t size = 0;
        RawValues values {};
    };

    static size_t slotOf (const Bytes& block)
    {
        uint64_t hash = 14695981039346656037ull;   // FNV-1a
        for (auto byte : block)
            hash = (hash ^ byte) * 1099511628211ull;
        return static_cast<size_t> (hash % slotCount);
    }

    std::vector<uint8_t> bytes;
    std::vector<Slot> slots;
};

// Notes any change to the parameter tree: a property, a child, or the whole tree replaced.
struct TreeChangeWatch final : juce::ValueTree::Listener
{
    bool changed = false;

    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override { changed = true; }
    void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) override { changed = true; }
    void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) override { changed = true; }
    void valueTreeChildOrderChanged (juce::ValueTree&, int, int) override { changed = true; }
    void valueTreeParentChanged (juce::ValueTree&) override { changed = true; }
    void valueTreeRedirected (juce::ValueTree&) override { changed = true; }
};

struct Fixture
{
    // Like a host: the framework's message system exists before any processor.
    juce::ScopedJuceInitialiser_GUI juce;
    OskaroAC30SIMTelvaneAudioProcessor processor;
    // Every parameter at the end of its range farthest from its default, so that a wrongly
    // accepted block, which most seeds turn into default values, shows as a change.
    Bytes startBlock;
    RawValues startValues {};
    juce::ValueTree startTree;   // what loading startBlock makes the parameter tree
    bool leftChanged = false;    // the previous input changed the settings
    // Looked up once: finding a parameter by its id text costs more than a whole refused input.
    std::array<const std::atomic<float>*, 23> rawValuePointers {};
    std::array<const juce::RangedAudioParameter*, 23> parameters {};
    CheckedBlocks checkedBlocks;
    TreeChangeWatch treeWatch;   // follows the tree through every replacement

    RawValues values() const
    {
        RawValues v {};
        for (size_t i = 0; i < v.size(); ++i)
            v[i] = rawValuePointers[i]->load();
        return v;
    }

    // The same as loading startBlock, without parsing it again.
    void restoreStart() { processor.getParameterTree().replaceState (startTree.createCopy()); }
};

Fixture* fixture = nullptr;

// Every value finite, inside its range and on its parameter's grid.
void checkValuesHeld (const RawValues& values)
{
    for (size_t i = 0; i < values.size(); ++i)
    {
        const auto* id = parameterPortTable[i].id;
        const auto& parameter = *fixture->parameters[i];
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

// The values a checked block holds, compared as its text compares them.
void checkSameAsSaved (const RawValues& saved, const RawValues& held)
{
    for (size_t i = 0; i < held.size(); ++i)
        if (saved[i] != held[i])
            fail ("saved value differs from the held one", parameterPortTable[i].id);
}

// Magic, length = size - 9 and a closing zero: cheap, so checked on every saved block.
void checkSavedFrame (const Bytes& block)
{
    if (block.size() < 10 || std::memcmp (block.data(), "VC2!", 4) != 0 || block.back() != 0)
        fail ("saved block has a bad frame");
    if (lengthField (block) != block.size() - 9)
        fail ("saved block length disagrees with its size");
}

// A "PARAMETERS" document with one "PARAM" child per parameter whose value is what the
// parameter holds.
void checkSavedDocument (const Bytes& block, const RawValues& values)
{
    const auto text = juce::String::fromUTF8 (reinterpret_cast<const char*> (block.data() + 8),
                                              static_cast<int> (lengthField (block)));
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

// What was saved loads back to the same values and saves the same bytes again.
void checkSavedBlockReloads (const Bytes& block, const RawValues& values)
{
    auto& p = fixture->processor;
    load (p, block);
    if (! sameValues (fixture->values(), values))
        fail ("reloading the saved block changed a setting");
    if (save (p) != block)
        fail ("saving again gave different bytes");
}

// The full checks of a saved block, or, for a block already checked, that the values match the
// ones it was checked with: equal bytes then prove the rest.
void checkSavedBlock (const Bytes& block, const RawValues& values)
{
    checkSavedFrame (block);
    if (const auto* checkedWith = fixture->checkedBlocks.find (block))
    {
        checkSameAsSaved (*checkedWith, values);
        return;
    }
    checkSavedDocument (block, values);
    checkSavedBlockReloads (block, values);
    fixture->checkedBlocks.remember (block, values);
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
    auto& f = *fixture;
    auto& tree = f.processor.getParameterTree();
    for (size_t i = 0; i < f.parameters.size(); ++i)
    {
        f.parameters[i] = tree.getParameter (parameterPortTable[i].id);
        f.rawValuePointers[i] = tree.getRawParameterValue (parameterPortTable[i].id);
    }
    for (auto* parameter : f.processor.getParameters())
        parameter->setValueNotifyingHost (parameter->getDefaultValue() < 0.5f ? 1.0f : 0.0f);

    tree.state.addListener (&f.treeWatch);
    f.startBlock = save (f.processor);
    f.startValues = f.values();
    load (f.processor, f.startBlock);
    f.startTree = tree.copyState();

    // The start block passes every check, and restoring without parsing gives it back exactly.
    checkValuesHeld (f.startValues);
    checkSavedBlock (f.startBlock, f.startValues);
    f.restoreStart();
    if (! sameValues (f.values(), f.startValues) || save (f.processor) != f.startBlock)
        fail ("restoring the start settings does not give the start block back");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size > static_cast<size_t> (std::numeric_limits<int>::max()))
        return -1;

    auto& f = *fixture;
    auto& p = f.processor;

    // Each input starts from the same settings, so a finding replays on its own.
    if (f.leftChanged)
        f.restoreStart();
    f.leftChanged = false;
    f.treeWatch.changed = false;

    p.setStateInformation (size == 0 ? nullptr : data, static_cast<int> (size));
    const auto after = f.values();

    if (frameIsRefused (data, size) && ! sameValues (f.startValues, after))
        fail ("a block with a bad frame changed a setting");

    checkValuesHeld (after);

    // Most inputs are refused. With the tree untouched and the values as they were, the settings
    // are the start settings, whose saved block was checked in full at the start.
    if (! f.treeWatch.changed && sameValues (after, f.startValues))
        return 0;

    const auto saved = save (p);
    f.leftChanged = saved != f.startBlock;
    if (f.leftChanged)
        checkSavedBlock (saved, after);
    else
        checkSameAsSaved (f.startValues, after);
    return 0;
}
