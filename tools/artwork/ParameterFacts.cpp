/*
 * Turns the engine's port table into a map keyed by port symbol: choice ports supply their texts,
 * level ports their range and unit, and other kinds keep the struct's defaults, 0 to 1.
 */
#include "ParameterFacts.h"

#include "PortTable.h"

std::map<juce::String, ParameterFacts> readParameterFacts()
{
    std::map<juce::String, ParameterFacts> all;
    for (const auto port : torvell::parameterPorts)
    {
        const auto& d = torvell::portTable[port];
        ParameterFacts facts;
        if (d.kind == torvell::PortKind::choice)
            facts.choices = juce::StringArray (d.choices.texts, static_cast<int> (d.choices.count));
        else if (d.kind == torvell::PortKind::level)
        {
            facts.start = d.minimum;
            facts.end = d.maximum;
            facts.unit = torvell::unitLabel (d.unit);
        }
        all[d.symbol] = facts;
    }
    return all;
}
