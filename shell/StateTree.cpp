#include "StateTree.h"

#include "FiniteDecimal.h"
#include "ParameterLayout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace
{

using torvell::parameterCount;

const juce::Identifier paramType { "PARAM" };
const juce::Identifier idKey { "id" };
const juce::Identifier valueKey { "value" };

// A stored value as a finite decimal number. Anything else (text, "nan", "inf", an empty or
// missing attribute, a magnitude a double cannot hold) is not a usable value.
std::optional<double> storedNumber (const juce::var& stored)
{
    return finiteDecimal (stored.toString().toStdString());
}

// The value the parameter holds after being given v: clamped to its range, then snapped by the
// parameter itself, so the tree and the parameter agree to the bit.
float heldValue (const juce::RangedAudioParameter& parameter, double v)
{
    const auto& range = parameter.getNormalisableRange();
    const auto clamped = static_cast<float> (std::clamp (v, static_cast<double> (range.start), static_cast<double> (range.end)));
    return parameter.convertFrom0to1 (parameter.convertTo0to1 (clamped));
}

juce::ValueTree paramChild (const char* id, float value)
{
    juce::ValueTree child (paramType);
    child.setProperty (idKey, juce::String (id), nullptr);
    child.setProperty (valueKey, static_cast<double> (value), nullptr);
    return child;
}

int parameterIndex (const juce::var& id)
{
    if (! id.isString())
        return -1;
    const auto text = id.toString();
    for (size_t i = 0; i < parameterPortTable.size(); ++i)
        if (text == parameterPortTable[i].id)
            return static_cast<int> (i);
    return -1;
}

} // namespace

// Each parameter takes its value from the first "PARAM" child with its id. If that child has no
// value, or a value that is not a finite number, the parameter gets its default, exactly as if
// the child were missing: a load then never depends on what the parameters held before it, and
// text the framework would read as 0 never slips in as a setting. Later children with the same
// id, and children of other types that carry a parameter's id, are dropped: the framework would
// otherwise bind the parameter to whichever came last.
juce::ValueTree stateTreeFromXml (const juce::XmlElement& xml, juce::AudioProcessorValueTreeState& parameters)
{
    auto tree = juce::ValueTree::fromXml (xml);

    std::vector<juce::ValueTree> kept;
    kept.reserve (static_cast<size_t> (tree.getNumChildren()));
    std::array<bool, parameterCount> found {};

    for (const auto& child : tree)
    {
        const auto index = parameterIndex (child.getProperty (idKey));
        if (index < 0)
        {
            kept.push_back (child);
            continue;
        }

        const auto slot = static_cast<size_t> (index);
        if (! child.hasType (paramType) || found[slot])
            continue;

        found[slot] = true;
        const auto& row = parameterPortTable[slot];
        const auto& parameter = *parameters.getParameter (row.id);
        const auto stored = storedNumber (child.getProperty (valueKey));
        const auto value = stored ? heldValue (parameter, *stored) : parameter.convertFrom0to1 (parameter.getDefaultValue());
        kept.push_back (paramChild (row.id, value));
    }

    tree.removeAllChildren (nullptr);
    for (auto& child : kept)
        tree.appendChild (child, nullptr);

    for (size_t i = 0; i < parameterPortTable.size(); ++i)
    {
        if (found[i])
            continue;
        const auto& parameter = *parameters.getParameter (parameterPortTable[i].id);
        tree.appendChild (paramChild (parameterPortTable[i].id, parameter.convertFrom0to1 (parameter.getDefaultValue())), nullptr);
    }

    return tree;
}
