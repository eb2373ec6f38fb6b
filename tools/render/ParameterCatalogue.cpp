/*
 * Builds a list of the plug-in's parameters by walking the port table and finding each row's
 * hosted parameter through a hashed numeric id. Names, units, choices and ranges are then read
 * from the plug-in's own display texts, and a missing parameter or unreadable text ends
 * construction with an exception. Lookups and spelling suggestions afterwards work on that list
 * alone, while value texts still ask the live parameter, so the plug-in must outlive the
 * catalogue.
 */
#include "ParameterCatalogue.h"

#include "NumberText.h"
#include "PortTable.h"
#include "RenderError.h"

#include <algorithm>

namespace
{
// The numeric VST3 id that JUCE's VST3 client gives a parameter with this string id: the
// string's hash with the top bit cleared.
juce::String vst3IdFor (const std::string& id)
{
    const auto hash = static_cast<juce::uint32> (juce::String (id).hashCode()) & 0x7fffffffu;
    return juce::String (hash);
}

// Counts the single-character insertions, deletions and substitutions that turn a into b, keeping
// just one row of the usual table. Before step i, row[j] is the distance from the first i - 1
// characters of a to the first j of b.
size_t editDistance (const std::string& a, const std::string& b)
{
    std::vector<size_t> row (b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i)
    {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j)
        {
            // Saves the old value before it is overwritten, since the next column needs it as its
            // diagonal.
            const size_t above = row[j];
            row[j] = std::min ({ row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0u : 1u) });
            diagonal = above;
        }
    }
    return row[b.size()];
}

// What the parameter is comes from the engine's port table; its name, texts and range are read
// from the loaded plug-in, as a host shows them.
HostedParameter describe (const torvell::PortDescription& row, juce::AudioProcessorParameter& parameter)
{
    const std::string id = row.symbol;
    HostedParameter hosted;
    hosted.id = id;
    hosted.parameter = &parameter;
    hosted.name = parameter.getName (128).toStdString();
    hosted.unit = parameter.getLabel().toStdString();

    if (row.kind != torvell::PortKind::level)
    {
        const int count = parameter.getNumSteps();
        // Fewer than two steps would also make the division by count - 1 below meaningless.
        if (count < 2)
            throw renderFailure ("the plug-in shows parameter " + id + " without its choices");
        // Choices sit evenly on the normalised range: with three of them, the texts are read at 0,
        // 0.5 and 1.
        for (int i = 0; i < count; ++i)
            hosted.choices.push_back (parameter.getText (static_cast<float> (i) / static_cast<float> (count - 1), 128).toStdString());
        hosted.kind = row.kind == torvell::PortKind::toggle ? ParameterKind::toggle : ParameterKind::choice;
        hosted.minimum = 0.0;
        hosted.maximum = count - 1;
        return hosted;
    }

    hosted.kind = ParameterKind::level;
    // The range is whatever the plug-in prints at both ends of the normalised scale. The text must
    // be a bare number, because parseNumber rejects a trailing unit; textFor adds the unit itself.
    const auto low = parseNumber (parameter.getText (0.0f, 64).toStdString());
    const auto high = parseNumber (parameter.getText (1.0f, 64).toStdString());
    if (! low || ! high)
        throw renderFailure ("the plug-in shows parameter " + id + "'s range in a form this tool cannot read");
    hosted.minimum = *low;
    hosted.maximum = *high;
    return hosted;
}
} // namespace

std::string HostedParameter::textFor (float normalised) const
{
    auto text = parameter->getText (normalised, 128).toStdString();
    if (kind == ParameterKind::level && ! unit.empty())
        text += " " + unit;
    return text;
}

ParameterCatalogue::ParameterCatalogue (juce::AudioPluginInstance& plugin)
{
    // The VST3 interface only carries numeric ids; each string id is matched to the one the
    // framework's VST3 client derives from it. The table lists the parameters in host order.
    const auto& hostParameters = plugin.getParameters();
    for (const auto port : torvell::parameterPorts)
    {
        const auto& row = torvell::portTable[port];
        const auto vst3Id = vst3IdFor (row.symbol);
        auto match = std::find_if (hostParameters.begin(), hostParameters.end(), [&] (auto* p)
        {
            // Parameters that expose no id fail the cast and are passed over.
            auto* withId = dynamic_cast<juce::HostedAudioProcessorParameter*> (p);
            return withId != nullptr && withId->getParameterID() == vst3Id;
        });
        if (match == hostParameters.end())
            throw renderFailure (std::string ("the plug-in's parameter ") + row.symbol + " is missing from its VST3 parameter list");
        parameters.push_back (describe (row, **match));
    }
}

// The pointer refers into the catalogue's own vector and is valid only while the catalogue lives;
// an unknown id gives null.
const HostedParameter* ParameterCatalogue::find (const std::string& id) const
{
    for (const auto& p : parameters)
        if (p.id == id)
            return &p;
    return nullptr;
}

std::vector<std::string> ParameterCatalogue::closestIds (const std::string& unknownId) const
{
    const auto lowered = juce::String (unknownId).toLowerCase().toStdString();
    std::vector<std::pair<size_t, std::string>> ranked;
    for (const auto& p : parameters)
    {
        const auto distance = editDistance (lowered, p.id);
        const bool contains = lowered.size() >= 3 && p.id.find (lowered) != std::string::npos;
        // The allowed distance grows with the id: a 12-character id accepts up to 4 edits, a short
        // one 2. An id containing the typed text ranks as 0 however long it is, but fewer than
        // three typed characters would match too many ids that way.
        if (contains || distance <= std::max<size_t> (2, p.id.size() / 3))
            ranked.emplace_back (contains ? 0 : distance, p.id);
    }
    // A stable sort leaves equally close ids in host order.
    std::stable_sort (ranked.begin(), ranked.end(), [] (const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> ids;
    for (size_t i = 0; i < ranked.size() && i < 3; ++i)
        ids.push_back (ranked[i].second);
    return ids;
}

std::string ParameterCatalogue::allIds() const
{
    std::string text;
    for (const auto& p : parameters)
        text += (text.empty() ? "" : ", ") + p.id;
    return text;
}
