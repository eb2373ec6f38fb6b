/*
 * Lays out the catalogue as aligned text, one line per parameter in the catalogue's order, with
 * the numbered texts of a choice listed beneath it. Ranges and texts come from the catalogue,
 * while defaults are asked of the plug-in's parameter as each line is built.
 */
#include "ParameterListing.h"

#include "NumberText.h"

#include <cmath>

namespace
{
// Text longer than the width is kept whole and pushes the rest of its line right; the added space
// still separates it from the next column.
std::string padded (std::string text, size_t width)
{
    if (text.size() < width)
        text.append (width - text.size(), ' ');
    return text + " ";
}

// Turns the normalised default back into an index, the reverse of how the choice texts were read:
// with three choices, 0.5 * 2 gives 1. Rounding matters because a float product can land just
// under the whole number.
size_t defaultIndex (const HostedParameter& p)
{
    const auto last = static_cast<float> (p.choices.size() - 1);
    return static_cast<size_t> (std::lround (p.parameter->getDefaultValue() * last));
}
} // namespace

std::string describeParameters (const ParameterCatalogue& catalogue)
{
    std::string text = std::to_string (catalogue.all().size()) + " parameters, set with --set ID=VALUE:\n";
    for (const auto& p : catalogue.all())
    {
        text += "  " + padded (p.id, 20);
        switch (p.kind)
        {
            case ParameterKind::level:
                text += padded ("level", 6) + padded (formatNumber (p.minimum) + " ... " + formatNumber (p.maximum)
                                                      + (p.unit.empty() ? "" : " " + p.unit), 18)
                        + "default " + p.textFor (p.parameter->getDefaultValue());
                break;
            // The words can be fixed here because a parameter is only a toggle when its two texts
            // are off and on, in that order.
            case ParameterKind::toggle:
                text += padded ("switch", 6) + padded ("off/on (0/1)", 18) + "default "
                        + (defaultIndex (p) == 1 ? "on" : "off");
                break;
            case ParameterKind::choice:
                text += padded ("choice", 6) + padded ("0 ... " + std::to_string (p.choices.size() - 1), 18)
                        + "default " + std::to_string (defaultIndex (p)) + " \"" + p.choices[defaultIndex (p)] + "\"";
                break;
        }
        text += "   (" + p.name + ")\n";
        if (p.kind == ParameterKind::choice)
            for (size_t i = 0; i < p.choices.size(); ++i)
                text += "      " + std::to_string (i) + " \"" + p.choices[i] + "\"\n";
    }
    return text;
}
