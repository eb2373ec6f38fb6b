#include "PluginProcessor.h"

#include "StateBlock.h"
#include "StateTree.h"
#include "StateXmlShape.h"

// The saved state is the parameter tree as single-line XML in the framework's "VC2!" wrapper,
// which copyXmlToBinary writes byte for byte as hosts expect.
void OskaroAC30SIMTelvaneAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    auto state = parameters.copyState();
    if (auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

// Reads the block itself rather than through getXmlFromBinary, whose decoder can read past the
// end of the host's data on a cut UTF-8 sequence; anything that fails a check changes nothing.
void OskaroAC30SIMTelvaneAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto text = readStateBlockText (data, sizeInBytes);
    if (! text || ! isPlainXmlWithinNestingLimit (*text))
        return;

    const auto xml = juce::parseXML (*text);
    // Exact, case-sensitive: the usual tag check ignores letter case.
    if (xml == nullptr || xml->getTagName() != parameters.state.getType().toString())
        return;

    parameters.replaceState (stateTreeFromXml (*xml, parameters));
}
