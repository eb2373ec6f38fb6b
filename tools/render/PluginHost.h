#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <string>

// Loads a VST3 bundle from disk, as a host would, and prepares it for offline rendering:
// a mono or stereo input bus, a stereo output bus, the given rate and largest block.
// Throws RenderError when the bundle is missing, will not load or refuses the layout.
std::unique_ptr<juce::AudioPluginInstance> loadPlugin (const std::string& bundlePath, double sampleRate,
                                                       int blockSize, int inputChannels);
