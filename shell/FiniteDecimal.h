#pragma once

#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>

// The whole text as one finite decimal number, or nothing: the one number reader of the saved
// state, the editor's value dialog and the render tool. One leading plus sign is allowed, but not
// in front of another sign; white space, hexadecimal, "inf", "nan" and magnitudes a double cannot
// hold are not numbers here. Callers trim or translate the text first where their input allows.
inline std::optional<double> finiteDecimal (std::string_view text)
{
    const char* first = text.data();
    const char* const last = first + text.size();
    // from_chars takes no explicit plus sign.
    if (first != last && *first == '+')
    {
        ++first;
        if (first == last || *first == '+' || *first == '-')
            return std::nullopt;
    }

    double value = 0.0;
    const auto [stop, error] = std::from_chars (first, last, value, std::chars_format::general);
    if (error != std::errc() || stop != last || ! std::isfinite (value))
        return std::nullopt;
    return value;
}
