/*
 * Turns text into numbers strictly, giving nothing rather than a partial result, and formats
 * numbers for messages.
 */
#include "NumberText.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iomanip>
#include <sstream>

std::optional<double> parseNumber (const std::string& text)
{
    const auto first = text.find_first_not_of (" \t");
    if (first == std::string::npos)
        return std::nullopt;

    const char* begin = text.c_str() + first;
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod (begin, &end);
    // "abc" leaves end at begin, and "1e999" overflows and sets ERANGE, which is why errno is
    // cleared before the call.
    if (end == begin || errno == ERANGE || ! std::isfinite (value))
        return std::nullopt;

    // strtod also takes hexadecimal and "inf"/"nan"; only plain decimals are numbers here.
    for (const char* c = begin; c != end; ++c)
        if (*c == 'x' || *c == 'X' || *c == 'i' || *c == 'I' || *c == 'n' || *c == 'N')
            return std::nullopt;

    // Anything but blanks after the number rejects the text, so "6 dB" is not read as 6.
    for (const char* c = end; *c != '\0'; ++c)
        if (*c != ' ' && *c != '\t')
            return std::nullopt;

    return value;
}

std::optional<long long> parseWholeNumber (const std::string& text)
{
    const auto value = parseNumber (text);
    // The limit lies below 2^53, so the double holds the whole number exactly and the cast cannot
    // overflow.
    if (! value || *value != std::floor (*value) || std::fabs (*value) > 1.0e15)
        return std::nullopt;
    return static_cast<long long> (*value);
}

std::string formatNumber (double value)
{
    std::ostringstream out;
    // Ten significant digits hide binary rounding: 0.1 + 0.2 prints as 0.3.
    out << std::setprecision (10) << value;
    return out.str();
}

std::string secondsText (int64_t frames, double rate)
{
    char text[32];
    std::snprintf (text, sizeof text, "%.2f s", static_cast<double> (frames) / rate);
    return text;
}
