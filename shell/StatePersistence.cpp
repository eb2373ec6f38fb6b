#include "PluginProcessor.h"

// The saved state is the parameter tree as single-line XML in the framework's "VC2!" wrapper.
void OskaroAC30SIMTelvaneAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    auto state = parameters.copyState();
    if (auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

void OskaroAC30SIMTelvaneAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    auto xml = getXmlFromBinary (data, sizeInBytes);
    // Exact, case-sensitive: the usual tag check ignores letter case.
    if (xml == nullptr || xml->getTagName() != parameters.state.getType().toString())
        return;
    parameters.replaceState (juce::ValueTree::fromXml (*xml));
}
