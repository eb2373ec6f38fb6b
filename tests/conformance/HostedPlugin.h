#pragma once

#include "PortTable.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <stdexcept>

namespace conformance
{

// A parameter as the host sees it: its name and the grid of plain values it takes.
struct HostParameter
{
    const char* name;
    float minimum;
    float maximum;
    int positions;

    float plainAt (int position) const
    {
        return minimum + (maximum - minimum) * static_cast<float> (position) / static_cast<float> (positions - 1);
    }
};

// The 23 parameters in host order, as the engine's port table describes them.
namespace hostParameterRows
{
constexpr std::array<HostParameter, torvell::parameterCount> fromPortTable()
{
    std::array<HostParameter, torvell::parameterCount> rows {};
    for (size_t i = 0; i < rows.size(); ++i)
    {
        const auto& d = torvell::portTable[torvell::parameterPorts[i]];
        rows[i] = { d.name, d.minimum, d.maximum, static_cast<int> ((d.maximum - d.minimum) / d.step + 0.5f) + 1 };
    }
    return rows;
}
} // namespace hostParameterRows

inline constexpr std::array<HostParameter, torvell::parameterCount> hostParameters = hostParameterRows::fromPortTable();

inline const HostParameter& hostParameterNamed (const juce::String& name)
{
    for (const auto& param : hostParameters)
        if (name == param.name)
            return param;
    throw std::invalid_argument (name.toStdString());
}

// The built bundle as a host finds it, scanned once per process.
inline const juce::PluginDescription* bundleDescription()
{
    static const std::unique_ptr<juce::PluginDescription> description = [] {
        juce::VST3PluginFormat format;
        juce::OwnedArray<juce::PluginDescription> found;
        format.findAllTypesForFile (found, TORVELL_VST3_PATH);
        return found.size() == 1 ? std::make_unique<juce::PluginDescription> (*found[0]) : nullptr;
    }();
    return description.get();
}

// One plug-in instance loaded from disk through the framework's VST3 hosting, as a host runs it:
// stereo in and out, prepared for a rate and a largest block.
class HostedPlugin
{
public:
    HostedPlugin (double rate, int maximumBlock)
    {
        juce::String error;
        juce::VST3PluginFormat format;
        if (const auto* description = bundleDescription())
            instance = format.createInstanceFromDescription (*description, rate, maximumBlock, error);
        if (instance == nullptr)
            throw std::runtime_error ("cannot load " TORVELL_VST3_PATH ": " + error.toStdString());
        instance->enableAllBuses();
        for (auto* parameter : instance->getParameters())
            byName.set (parameter->getName (100), parameter);
        prepare (rate, maximumBlock);
    }

    ~HostedPlugin() { instance->releaseResources(); }

    juce::AudioPluginInstance& plugin() { return *instance; }

    // Releases first: the framework's host skips a preparation that repeats the current one.
    void prepare (double rate, int maximumBlock)
    {
        instance->releaseResources();
        instance->prepareToPlay (rate, maximumBlock);
    }

    // The plug-in's window, put on the desktop and shown as a host shows it; null if it has none.
    std::unique_ptr<juce::AudioProcessorEditor> openEditor()
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
        if (editor != nullptr)
        {
            editor->addToDesktop (0);
            editor->setVisible (true);
        }
        return editor;
    }

    juce::AudioProcessorParameter& parameter (const juce::String& name)
    {
        auto* p = byName[name];
        if (p == nullptr)
            throw std::invalid_argument ("no parameter " + name.toStdString());
        return *p;
    }

    void setPlain (const juce::String& name, float plain)
    {
        const auto& param = hostParameterNamed (name);
        parameter (name).setValue ((plain - param.minimum) / (param.maximum - param.minimum));
    }

    float plain (const juce::String& name)
    {
        const auto& param = hostParameterNamed (name);
        return param.minimum + (param.maximum - param.minimum) * parameter (name).getValue();
    }

    // The plug-in's own state, unwrapped from the block in which the framework's host stores
    // the component and controller states.
    std::unique_ptr<juce::XmlElement> pluginState()
    {
        juce::MemoryBlock hostState;
        instance->getStateInformation (hostState);
        const auto wrapper = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), static_cast<int> (hostState.getSize()));
        juce::MemoryBlock component;
        if (wrapper == nullptr || wrapper->getChildByName ("IComponent") == nullptr
            || ! component.fromBase64Encoding (wrapper->getChildByName ("IComponent")->getAllSubText()))
            return nullptr;
        return juce::AudioProcessor::getXmlFromBinary (component.getData(), static_cast<int> (component.getSize()));
    }

    // Processes the first n frames of the buffer in place; the view shares its channels and
    // allocates nothing.
    void process (juce::AudioBuffer<float>& buffer, int n)
    {
        juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), n);
        instance->processBlock (view, midi);
    }

private:
    std::unique_ptr<juce::AudioPluginInstance> instance;
    juce::HashMap<juce::String, juce::AudioProcessorParameter*> byName;
    juce::MidiBuffer midi;
};

} // namespace conformance
