#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The whole text as a finite decimal number (surrounding spaces allowed), or nothing.
std::optional<double> parseNumber (const std::string& text);

// The whole text as a whole number, or nothing ("3", "-1", "2.0"; not "2.5").
std::optional<long long> parseWholeNumber (const std::string& text);

// A compact decimal rendering for messages: 6, 6.5, 0.3, 44100.
std::string formatNumber (double value);

// A length in frames as seconds with two decimals: "10.00 s".
std::string secondsText (int64_t frames, double rate);
