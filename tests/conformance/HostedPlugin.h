#pragma once

#include "ModuleUnderTest.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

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

// The 23 parameters in host order.
inline constexpr HostParameter hostParameters[] = {
    { "Plugin", 0, 1, 2 },          { "Spatial Stereo", 0, 1, 2 },      { "BC108 Booster", 0, 1, 2 },
    { "Amp", 0, 1, 2 },             { "Speaker", 0, 1, 2 },             { "Amp Mode", 0, 1, 2 },
    { "Booster Input", -20, 20, 81 }, { "Booster Pad", 0, 2, 3 },       { "BC108 Mode", 0, 2, 3 },
    { "Booster Output", -20, 20, 81 }, { "Amp Drive", -20, 20, 81 },    { "Drive Extra Attenuation", 0, 2, 3 },
    { "Output Stage Age", 0.1f, 1, 91 }, { "EQ Position", 0, 3, 4 },    { "EQ Low", -12, 12, 49 },
    { "EQ Low Mid", -12, 12, 49 },  { "Low Mid Frequency", 0, 2, 3 },   { "EQ High Mid", -12, 12, 49 },
    { "High Mid Frequency", 0, 2, 3 }, { "EQ High", -12, 12, 49 },      { "Speaker L", 0, 7, 8 },
    { "Speaker R", 0, 7, 8 },       { "Output", -20, 20, 81 },
};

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
        format.findAllTypesForFile (found, juce::String (moduleUnderTest()));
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
            throw std::runtime_error ("cannot load " + moduleUnderTest() + ": " + error.toStdString());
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
