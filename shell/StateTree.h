#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The tree a loaded "PARAMETERS" document becomes before it replaces the parameter tree: one
// "PARAM" child per parameter, carrying a value the parameter can hold exactly, plus every child
// whose id names no parameter, left as it came.
juce::ValueTree stateTreeFromXml (const juce::XmlElement& xml, juce::AudioProcessorValueTreeState& parameters);
