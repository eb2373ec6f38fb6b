#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <string>

// TORVELL's saved settings: the parameter tree "PARAMETERS" as XML in the "VC2!" binary wrapper.
// The plug-in silently ignores a block it cannot use, so the block is checked here the same way
// first, to be able to say what is wrong with it.

// Reads and checks a settings file; throws RenderError with a one-line reason.
juce::MemoryBlock readSettingsFile (const std::string& path);

// The PARAMETERS element of a block, or null when the plug-in would ignore the block.
std::unique_ptr<juce::XmlElement> parseSettingsBlock (const void* data, size_t size);

// Hands a settings block to the hosted plug-in through setStateInformation.
void loadSettingsIntoPlugin (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& block);
