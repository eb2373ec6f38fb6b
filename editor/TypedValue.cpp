#include "TypedValue.h"

#include <charconv>
#include <cmath>

std::optional<double> parseTypedValue (const juce::String& typed)
{
    const std::string text = typed.trim().replaceCharacter (',', '.').toStdString();
    const char* first = text.data();
    const char* const last = text.data() + text.size();

    // from_chars takes no explicit plus sign; allow one, but not in front of another sign.
    if (first != last && *first == '+')
    {
        ++first;
        if (first != last && (*first == '+' || *first == '-'))
            return std::nullopt;
    }

    double value = 0.0;
    const auto [end, error] = std::from_chars (first, last, value, std::chars_format::general);
    if (first == last || error != std::errc() || end != last || ! std::isfinite (value))
        return std::nullopt;
    return value;
}
