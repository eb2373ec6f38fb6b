#pragma once

#include <juce_audio_utils/juce_audio_utils.h>

// The Standalone's settings window content: the audio back end, devices, channels, rate and
// buffer, and the input mute. No MIDI section: TORVELL takes no MIDI.
class AudioSettingsPanel : public juce::Component,
                           private juce::ChangeListener
{
public:
    AudioSettingsPanel (juce::AudioDeviceManager& deviceManager, juce::Value& muteInput, juce::PropertySet& settings);
    ~AudioSettingsPanel() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void childBoundsChanged (juce::Component*) override;

    static constexpr const char* muteButtonText = "Mute input";

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    juce::AudioDeviceManager& devices;
    juce::PropertySet& settings;
    juce::String backEndAtOpening;
    juce::ToggleButton muteButton { muteButtonText };
    juce::AudioDeviceSelectorComponent selector;
};

// Opens the settings window beside the main one.
void showAudioSettingsWindow (juce::AudioDeviceManager& deviceManager, juce::Value& muteInput, juce::PropertySet& settings);
