#pragma once

#include <juce_core/juce_core.h>

#include <map>

// What the artwork needs to know about one parameter: its range, or its choice texts.
struct ParameterFacts
{
    float start = 0.0f;
    float end = 1.0f;
    juce::String unit;
    juce::StringArray choices;
};

// Read from the engine's port table, the one description of the parameters, so the pictures never
// drift from them.
std::map<juce::String, ParameterFacts> readParameterFacts();
