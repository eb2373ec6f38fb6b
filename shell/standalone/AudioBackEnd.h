#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

// The audio back end to start with, written into the saved audio setup before the framework's
// device manager reads it. On Linux: the one the user picked in Settings, while it can be used;
// otherwise JACK when a JACK server runs (PipeWire's JACK counts), ALSA when none does. On other
// systems the framework's own order stands.
void chooseAudioBackEnd (juce::PropertySet& settings);

// Remembers a back end the user picked in Settings.
void rememberChosenAudioBackEnd (juce::PropertySet& settings, const juce::String& typeName);

inline const char* const audioSetupKey = "audioSetup";
