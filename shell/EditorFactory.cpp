/*
 * Creates the plugin's editor for this processor; the caller owns it.
 */
#include "OskaroPluginEditor.h"
#include "PluginProcessor.h"

juce::AudioProcessorEditor* OskaroAC30SIMTelvaneAudioProcessor::createEditor()
{
    return new OskaroPluginEditor (*this);
}
