/*
 * Turns user text into numbers and numbers into message text, with an empty optional for input
 * that does not parse.
 */
#include "NumberText.h"

#include "FiniteDecimal.h"

#include <cmath>
#include <cstdio>
#include <iomanip>
#include <sstream>

std::optional<double> parseNumber (const std::string& text)
{
    const auto first = text.find_first_not_of (" \t");
    if (first == std::string::npos)
        return std::nullopt;
    const auto last = text.find_last_not_of (" \t");
    // For " 6.5 " first is 1 and last is 3, so three characters are parsed.
    return finiteDecimal (std::string_view (text).substr (first, last + 1 - first));
}

std::optional<long long> parseWholeNumber (const std::string& text)
{
    const auto value = parseNumber (text);
    // The bound keeps the cast in range and the double exact to the unit.
    if (! value || *value != std::floor (*value) || std::fabs (*value) > 1.0e15)
        return std::nullopt;
    return static_cast<long long> (*value);
}

std::string formatNumber (double value)
{
    std::ostringstream out;
    // Ten significant digits hide binary rounding, so 0.1 + 0.2 prints as 0.3.
    out << std::setprecision (10) << value;
    return out.str();
}

std::string secondsText (int64_t frames, double rate)
{
    char text[32];
    std::snprintf (text, sizeof text, "%.2f s", static_cast<double> (frames) / rate);
    return text;
}
