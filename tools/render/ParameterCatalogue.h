#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <string>
#include <vector>

enum class ParameterKind
{
    level,    // a continuous value in its own unit
    choice,   // one of a list of texts, by index
    toggle    // a two-entry choice whose texts are off and on
};

// One plug-in parameter as the host sees it, under its string id.
struct HostedParameter
{
    std::string id;
    std::string name;
    std::string unit;
    ParameterKind kind = ParameterKind::level;
    std::vector<std::string> choices;   // choice and toggle texts, by index
    double minimum = 0.0;               // levels: the plain range
    double maximum = 1.0;
    juce::AudioProcessorParameter* parameter = nullptr;

    // The plug-in's own text for a normalised value, with the unit: "6.0 dB", "Vintage 30".
    std::string textFor (float normalised) const;
};

// The plug-in's parameters by string id, as the engine's port table lists them, each matched to
// the loaded plug-in's VST3 parameter of the numeric id the framework's VST3 client derives from it.
class ParameterCatalogue
{
public:
    // Throws RenderError when the plug-in's parameters cannot be read.
    explicit ParameterCatalogue (juce::AudioPluginInstance& plugin);

    const std::vector<HostedParameter>& all() const { return parameters; }
    const HostedParameter* find (const std::string& id) const;

    // The ids nearest in spelling to an unknown one, best first.
    std::vector<std::string> closestIds (const std::string& unknownId) const;
    std::string allIds() const;

private:
    std::vector<HostedParameter> parameters;
};
