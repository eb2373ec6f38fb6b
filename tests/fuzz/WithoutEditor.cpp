#include "PluginProcessor.h"

// The fuzz build leaves the editor and its artwork out; nothing here asks for a window.
juce::AudioProcessorEditor* OskaroAC30SIMTelvaneAudioProcessor::createEditor()
{
    return nullptr;
}
