/*
 * Builds the host's parameter list from the port table: createParameterLayout walks parameterPorts
 * in order, and parameterFor picks the parameter class by port kind. Each id is the port's symbol,
 * the string by which the processor later looks its values up.
 */
#include "ParameterLayout.h"

namespace
{

juce::StringArray textsOf (const torvell::ChoiceTexts& choices)
{
    return juce::StringArray (choices.texts, static_cast<int> (choices.count));
}

std::unique_ptr<juce::RangedAudioParameter> parameterFor (const torvell::PortDescription& d)
{
    const juce::ParameterID id { d.symbol, 1 };
    switch (d.kind)
    {
        case torvell::PortKind::toggle:
            return std::make_unique<juce::AudioParameterBool> (id, d.name, d.defaultValue >= 0.5f);
        case torvell::PortKind::choice:
            // The stored default is a float holding an index into the texts, so 2.0 selects the
            // third one.
            return std::make_unique<juce::AudioParameterChoice> (id, d.name, textsOf (d.choices),
                                                                 static_cast<int> (d.defaultValue));
        case torvell::PortKind::level:
            return std::make_unique<juce::AudioParameterFloat> (
                id, d.name, juce::NormalisableRange<float> (d.minimum, d.maximum, d.step), d.defaultValue,
                juce::AudioParameterFloatAttributes().withLabel (torvell::unitLabel (d.unit)));
        // These kinds have no host parameter and give a null pointer, so parameterPorts should
        // list none of them.
        case torvell::PortKind::audioIn:
        case torvell::PortKind::audioOut:
        case torvell::PortKind::trigger:
            break;
    }
    return nullptr;
}

} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    for (const auto port : torvell::parameterPorts)
        layout.add (parameterFor (torvell::portTable[port]));
    return layout;
}
