/*
 * Turns the text of a setting into a normalised value for one parameter. Levels are parsed,
 * clamped and converted by the parameter itself. Choices and switches are matched by text first,
 * then by number, where a number may be an index or a figure that a choice text states. Text that
 * fits nothing, or fits two things, throws a usage error listing what would do; a value that had
 * to be moved is accepted with a note.
 */
#include "SettingValue.h"

#include "NumberText.h"
#include "RenderError.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace
{
std::string quoted (const std::string& text) { return "\"" + text + "\""; }

// Gives index and text in pairs, such as 0 "Off", 1 "On", for the error messages.
std::string choiceList (const HostedParameter& parameter)
{
    std::string list;
    for (size_t i = 0; i < parameter.choices.size(); ++i)
        list += (i == 0 ? "" : ", ") + std::to_string (i) + " " + quoted (parameter.choices[i]);
    return list;
}

// "6", "6 dB" and "6dB" all read as 6 for a parameter measured in dB.
std::string withoutUnit (const std::string& text, const std::string& unit)
{
    auto trimmed = juce::String (text).trim();
    // Letter case of the unit is ignored, so "6 DB" works too. A parameter without a unit just has
    // its text trimmed.
    if (! unit.empty() && trimmed.endsWithIgnoreCase (juce::String (unit)))
        trimmed = trimmed.dropLastCharacters (static_cast<int> (unit.size())).trimEnd();
    return trimmed.toStdString();
}

ResolvedSetting resolveLevel (const HostedParameter& parameter, const std::string& valueText)
{
    const auto value = parseNumber (withoutUnit (valueText, parameter.unit));
    if (! value)
        throw usageError (parameter.id + ": " + quoted (valueText) + " is not a number");

    const double clamped = std::clamp (*value, parameter.minimum, parameter.maximum);
    ResolvedSetting resolved;
    // The clamped number goes in as text, so the parameter's own conversion decides where it falls
    // between 0 and 1. Turning the result back into text shows what will really be used.
    resolved.normalised = parameter.parameter->getValueForText (juce::String (clamped));
    const auto used = parameter.textFor (resolved.normalised);
    // Being out of range takes precedence over falling between steps, so there is one note at
    // most. With a range of 0 to 10, "12" is reported as clamped; if 2.53 comes back as "2.5", the
    // difference of 0.03 gives the step note. The tolerance of 1.0e-6 hides rounding noise.
    if (clamped != *value)
        resolved.note = parameter.id + " = " + formatNumber (*value) + " is outside " + formatNumber (parameter.minimum)
                        + " ... " + formatNumber (parameter.maximum) + "; clamped to " + used;
    else if (const auto shown = parseNumber (withoutUnit (used, parameter.unit)); shown && std::abs (*shown - *value) > 1.0e-6)
        resolved.note = parameter.id + " = " + formatNumber (*value) + " falls between steps; the plug-in uses " + used;
    return resolved;
}

// Texts match regardless of letter case and spaces: "vintage 30", "-20dB".
std::string squeezed (const std::string& text)
{
    // Spaces inside the text go as well: "Vintage 30" and "vintage30" compare equal.
    return juce::String (text).removeCharacters (" \t").toLowerCase().toStdString();
}

// The number a choice text states, when the text is a number and perhaps a unit ("-20 dB",
// "1.5 kHz"), so that "-20" picks "-20 dB" however the choices are ordered.
std::optional<double> statedNumber (const std::string& choiceText)
{
    const auto text = juce::String (choiceText).trim();
    const auto space = text.indexOfChar (' ');
    const auto unit = space < 0 ? juce::String() : text.substring (space + 1).trim();
    // The part after the first space must be letters or "%". "2 x 12" is therefore a name and
    // states no number, while a text without a space has an empty unit and passes.
    if (! unit.containsOnly ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ%"))
        return std::nullopt;
    // The unit does not scale the number: "1.5 kHz" states 1.5, not 1500.
    return parseNumber ((space < 0 ? text : text.substring (0, space)).toStdString());
}

// Exact comparison is enough, since both numbers come from parseNumber. Several choices can match:
// "5 ms" and "5 s" both state 5.
std::vector<long long> choicesStating (const HostedParameter& parameter, double number)
{
    std::vector<long long> matches;
    for (size_t i = 0; i < parameter.choices.size(); ++i)
        if (const auto stated = statedNumber (parameter.choices[i]); stated && *stated == number)
            matches.push_back (static_cast<long long> (i));
    return matches;
}

// The index must already be known to be valid, as it is not checked here.
std::string choiceNamed (const HostedParameter& parameter, long long index)
{
    return std::to_string (index) + " " + quoted (parameter.choices[static_cast<size_t> (index)]);
}

// Resolves a number given for a choice: a valid index, or the number one of the texts states.
// A number that is both an index and another choice's stated number could mean either.
long long choiceForNumber (const HostedParameter& parameter, const std::string& valueText, double number,
                           ResolvedSetting& resolved)
{
    const auto count = static_cast<long long> (parameter.choices.size());
    const auto stating = choicesStating (parameter, number);
    const auto whole = parseWholeNumber (valueText);
    const bool isIndex = whole && *whole >= 0 && *whole < count;

    // With "-20 dB", "-10 dB" and "0 dB", the text "0" is index 0 but is also stated by choice 2,
    // so it is refused. With "0 dB" and "1 dB", "1" means choice 1 either way and passes.
    if (isIndex && ! stating.empty() && stating != std::vector<long long> { *whole })
        throw usageError (parameter.id + ": " + quoted (valueText) + " is ambiguous: index " + choiceNamed (parameter, *whole)
                          + " or " + choiceNamed (parameter, stating.front()) + "; give the whole text. The choices are "
                          + choiceList (parameter));
    if (isIndex)
        return *whole;
    // Not an index, but one choice states it: "-10" in the list above gives 1.
    if (stating.size() == 1)
        return stating.front();
    if (stating.size() > 1)
        throw usageError (parameter.id + ": " + quoted (valueText) + " is ambiguous; the choices are " + choiceList (parameter));
    // Where the choices are numbers ("-20 dB"), a number naming none of them was meant as a value,
    // not as an index out of range.
    const bool choicesAreNumbers = std::any_of (parameter.choices.begin(), parameter.choices.end(),
                                                [] (const auto& text) { return statedNumber (text).has_value(); });
    // "-15" for a list of dB values stops here instead of being clamped to choice 0. Beyond this
    // point the whole number is known to exist.
    if (! whole || choicesAreNumbers)
        throw usageError (parameter.id + ": " + quoted (valueText) + " is not a whole choice index (0 to "
                          + std::to_string (count - 1) + ") nor one of the choices " + choiceList (parameter));

    // For four choices with plain names, "9" becomes 3 and the note says so.
    const auto index = std::clamp (*whole, 0LL, count - 1);
    resolved.note = parameter.id + " = " + std::to_string (*whole) + " is outside 0 ... " + std::to_string (count - 1)
                    + "; clamped to " + choiceNamed (parameter, index);
    return index;
}

ResolvedSetting resolveChoice (const HostedParameter& parameter, const std::string& valueText)
{
    const auto count = static_cast<long long> (parameter.choices.size());
    const auto wanted = squeezed (valueText);
    long long index = -1;

    // The first equal text wins and ends the search. Text goes before numbers, so typing a choice
    // in full settles a number that would otherwise be ambiguous.
    for (long long i = 0; i < count && index < 0; ++i)
        if (wanted == squeezed (parameter.choices[static_cast<size_t> (i)]))
            index = i;

    // These extra words are for switches alone, and they rely on index 0 being off and 1 being on.
    if (index < 0 && parameter.kind == ParameterKind::toggle)
    {
        if (wanted == "true" || wanted == "yes")
            index = 1;
        else if (wanted == "false" || wanted == "no")
            index = 0;
    }

    ResolvedSetting resolved;
    if (index < 0)
    {
        const auto number = parseNumber (valueText);
        if (! number)
        {
            if (parameter.kind == ParameterKind::toggle)
                throw usageError (parameter.id + ": " + quoted (valueText) + " is not on, off, 1 or 0");
            throw usageError (parameter.id + ": no choice " + quoted (valueText) + "; the choices are " + choiceList (parameter));
        }
        // May throw, or write a note into resolved, which is why resolved is created before the
        // index is final.
        index = choiceForNumber (parameter, valueText, *number, resolved);
    }
    // Choices are spread evenly over 0 to 1, so index 2 of 5 gives 0.5. This needs at least two
    // choices, as the divisor is count - 1.
    resolved.normalised = static_cast<float> (index) / static_cast<float> (count - 1);
    return resolved;
}
} // namespace

ResolvedSetting resolveSetting (const HostedParameter& parameter, const std::string& valueText)
{
    // Switches take the choice path as well, as anything that is not a level does.
    return parameter.kind == ParameterKind::level ? resolveLevel (parameter, valueText)
                                                  : resolveChoice (parameter, valueText);
}
