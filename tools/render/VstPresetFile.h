#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <string>

// A VST3 preset file (.vstpreset) as workstations save them: the header "VST3", a format
// version, the plug-in's class id as 32 ASCII hex digits and the offset of the chunk list; the
// list ("List") names each chunk by a four-letter id with its offset and size. The component
// state ("Comp") holds the block the plug-in saved.
struct VstPreset
{
    std::string classId;              // 32 hex digits, as the file gives them
    juce::MemoryBlock componentState; // the "Comp" chunk
};

bool looksLikeVstPreset (const juce::MemoryBlock& file);

// Throws RenderError with a one-line reason naming the file when its layout is damaged.
VstPreset readVstPreset (const juce::MemoryBlock& file, const std::string& path);

// Throws RenderError unless the preset was saved by the loaded plug-in's class.
void checkPresetBelongsTo (const std::string& classId, const juce::AudioPluginInstance& plugin, const std::string& path);
