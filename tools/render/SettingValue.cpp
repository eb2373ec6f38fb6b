/*
 * Converts the text of one setting into the normalised 0 to 1 value of a hosted parameter. Levels
 * go through the plug-in's own text conversion and are read back to see what it made of them;
 * choices and switches are matched by text first, then by index. Text that cannot be understood
 * throws, while a number out of range is clamped and explained in the note.
 */
#include "SettingValue.h"

#include "NumberText.h"
#include "RenderError.h"

#include <algorithm>

namespace
{
std::string quoted (const std::string& text) { return "\"" + text + "\""; }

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
    // For "6 dB" the last two characters go, then the space left behind. Case is ignored, so "6
    // db" works too.
    auto trimmed = juce::String (text).trim();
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
    // The plug-in does the mapping from number to normalised value, so its scale and steps need no
    // copy here.
    resolved.normalised = parameter.parameter->getValueForText (juce::String (clamped));
    const auto used = parameter.textFor (resolved.normalised);
    // Clamping is reported in preference to stepping, so at most one note is made. If the plug-in
    // shows 6.5 for a request of 6.3, the second note appears; the tolerance only absorbs rounding
    // in the text.
    if (clamped != *value)
        resolved.note = parameter.id + " = " + formatNumber (*value) + " is outside " + formatNumber (parameter.minimum)
                        + " ... " + formatNumber (parameter.maximum) + "; clamped to " + used;
    else if (const auto shown = parseNumber (withoutUnit (used, parameter.unit)); shown && std::abs (*shown - *value) > 1.0e-6)
        resolved.note = parameter.id + " = " + formatNumber (*value) + " falls between steps; the plug-in uses " + used;
    return resolved;
}

ResolvedSetting resolveChoice (const HostedParameter& parameter, const std::string& valueText)
{
    const auto count = static_cast<long long> (parameter.choices.size());
    // Texts match regardless of letter case and spaces: "vintage 30", "-20dB".
    auto squeezed = [] (const std::string& text) { return juce::String (text).removeCharacters (" \t").toLowerCase(); };
    const auto wanted = squeezed (valueText);
    long long index = -1;

    // Text is tried before the index, so if a choice is labelled "4", typing 4 selects that label
    // and not the choice at index 4. The first match wins.
    for (long long i = 0; i < count && index < 0; ++i)
        if (wanted == squeezed (parameter.choices[static_cast<size_t> (i)]))
            index = i;

    // These extra words take index 1 as on and index 0 as off, whatever the choices are called.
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
        // A number such as 1.5 is refused, not rounded, and gets a different message from text
        // that is no number.
        const auto whole = parseWholeNumber (valueText);
        if (! whole)
            throw usageError (parameter.id + ": " + quoted (valueText) + " is not a whole choice index (0 to "
                              + std::to_string (count - 1) + ")");
        // With three choices, 7 becomes 2 and -1 becomes 0, each with a note.
        index = std::clamp (*whole, 0LL, count - 1);
        if (index != *whole)
            resolved.note = parameter.id + " = " + std::to_string (*whole) + " is outside 0 ... " + std::to_string (count - 1)
                            + "; clamped to " + std::to_string (index) + " " + quoted (parameter.choices[static_cast<size_t> (index)]);
    }
    // Spreads the indices evenly over 0 to 1: of three choices, index 1 gives 1 / 2 = 0.5.
    resolved.normalised = static_cast<float> (index) / static_cast<float> (count - 1);
    return resolved;
}
} // namespace

ResolvedSetting resolveSetting (const HostedParameter& parameter, const std::string& valueText)
{
    return parameter.kind == ParameterKind::level ? resolveLevel (parameter, valueText)
                                                  : resolveChoice (parameter, valueText);
}
