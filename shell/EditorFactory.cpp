#include "PluginProcessor.h"

// Until the designed window exists, the host gets the framework's generic parameter editor.
juce::AudioProcessorEditor* OskaroAC30SIMTelvaneAudioProcessor::createEditor()
{
    return new juce::GenericAudioProcessorEditor (*this);
}
