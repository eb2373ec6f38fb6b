/*
 * Reads a settings file, takes the plug-in's own block out of a VST3 preset if it is one, and
 * passes the block to the hosted plug-in. Checking is done while reading; loadSettingsIntoPlugin
 * wraps whatever it is given, so its block should come from readSettingsFile.
 */
#include "SettingsBlock.h"

#include "RenderError.h"
#include "VstPresetFile.h"

namespace
{
const juce::String parametersTag { "PARAMETERS" };

// The VST3 host keeps a plug-in's component and controller states as base64 texts in this XML.
const juce::String hostStateTag { "VST3PluginState" };
const juce::String componentStateTag { "IComponent" };
} // namespace

std::unique_ptr<juce::XmlElement> parseSettingsBlock (const void* data, size_t size)
{
    // The binary XML form starts with 8 bytes of header, so 9 is the least that can hold text. The
    // upper limit protects the cast to int.
    if (size < 9 || size > static_cast<size_t> (std::numeric_limits<int>::max()))
        return nullptr;
    auto xml = juce::AudioProcessor::getXmlFromBinary (data, static_cast<int> (size));
    // The plug-in compares the root tag case-sensitively, so this does too.
    if (xml == nullptr || xml->getTagName() != parametersTag)
        return nullptr;
    return xml;
}

SettingsFile readSettingsFile (const std::string& path)
{
    const juce::File file { juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (path)) };
    // Tested first, because a folder would otherwise be reported as not found.
    if (file.isDirectory())
        throw renderFailure ("settings file " + path + " is a folder");
    if (! file.existsAsFile())
        throw renderFailure ("settings file not found: " + path);

    juce::MemoryBlock block;
    if (! file.loadFileAsData (block))
        throw renderFailure ("cannot read settings file " + path);

    SettingsFile settings;
    std::string what = "settings file";
    if (looksLikeVstPreset (block))
    {
        auto preset = readVstPreset (block, path);
        settings.presetClassId = preset.classId;
        // From here a preset's component state goes through the same checks as a plain file.
        block = std::move (preset.componentState);
        what = "VST3 preset";
    }

    const auto size = block.getSize();
    const auto* bytes = static_cast<const char*> (block.getData());
    // The size test must come first, so that memcmp has four bytes to read.
    if (size < 9 || std::memcmp (bytes, "VC2!", 4) != 0)
        throw renderFailure ("bad " + what + " " + path + ": not a TORVELL settings block (no \"VC2!\" header)");
    // The parsed XML is thrown away; the original bytes are what gets returned.
    if (parseSettingsBlock (block.getData(), size) == nullptr)
        throw renderFailure ("bad " + what + " " + path + ": its text is not <PARAMETERS> XML");
    settings.block = std::move (block);
    return settings;
}

void loadSettingsIntoPlugin (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& block)
{
    // The hosted instance expects its state in the host's own XML, not as the bare block. Only the
    // component state is supplied.
    juce::XmlElement hostState { hostStateTag };
    hostState.createNewChildElement (componentStateTag)->addTextElement (block.toBase64Encoding());
    juce::MemoryBlock wrapped;
    juce::AudioProcessor::copyXmlToBinary (hostState, wrapped);
    plugin.setStateInformation (wrapped.getData(), static_cast<int> (wrapped.getSize()));
}
