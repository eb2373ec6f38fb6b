#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// Reads a number typed into a knob's value dialog. White space around it is dropped and a decimal
// comma counts as a point; anything but one complete, finite number gives nothing.
std::optional<double> parseTypedValue (const juce::String& typed);
