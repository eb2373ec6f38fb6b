#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <string>

// TORVELL's saved settings: the parameter tree "PARAMETERS" as XML in the "VC2!" binary wrapper.
// The plug-in silently ignores a block it cannot use, so the block is checked here the same way
// first, to be able to say what is wrong with it.

// A settings file as read: the block, and the class id when it came in a VST3 preset.
struct SettingsFile
{
    juce::MemoryBlock block;
    std::string presetClassId;   // empty for a bare block
};

// Reads and checks a settings file, a bare block or a VST3 preset holding one; throws
// RenderError with a one-line reason.
SettingsFile readSettingsFile (const std::string& path);

// The PARAMETERS element of a block, or null when the plug-in would ignore the block.
std::unique_ptr<juce::XmlElement> parseSettingsBlock (const void* data, size_t size);

// Hands a settings block to the hosted plug-in through setStateInformation.
void loadSettingsIntoPlugin (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& block);
