#pragma once

#include "ParameterFacts.h"

#include <juce_graphics/juce_graphics.h>

#include <map>

// One painter per kind of interface image; each returns the finished picture.
using ParameterCatalogue = std::map<juce::String, ParameterFacts>;

juce::Image paintBackground (const ParameterCatalogue& parameters);
juce::Image paintTopBar();
juce::Image paintLogo();
juce::Image paintKnobStrip();
juce::Image paintToggleStrip (const juce::String& caption);
juce::Image paintChoiceStrip (const juce::String& caption, const juce::StringArray& choices, int frameSize);
// The application icon: a square of the painted panel around the drive knob, edge pixels wide.
juce::Image paintIcon (const juce::Image& background, const juce::Image& knobStrip, int edge);
