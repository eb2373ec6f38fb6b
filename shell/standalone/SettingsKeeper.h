#pragma once

#include "PluginHolder.h"

#include <atomic>
#include <functional>

// Writes the Standalone's settings about a second after anything in them changes: the plug-in's
// parameters, the audio setup, the input mute and the window size. The file is written whole to
// a temporary file and renamed over the old one (the framework's properties file does so), so a
// crash or kill -9 loses at most the last second and never leaves a damaged file behind.
class SettingsKeeper : private juce::Timer,
                       private juce::AudioProcessorListener,
                       private juce::ChangeListener,
                       private juce::Value::Listener
{
public:
    // storeWindow writes the window's present size into the settings.
    SettingsKeeper (juce::StandalonePluginHolder& holder, juce::PropertiesFile& settings, std::function<void()> storeWindow);
    ~SettingsKeeper() override;

    // Something not watched here changed (the window's size).
    void markChanged();

    // Writes now if anything changed, as at quitting.
    void saveNow();

    static constexpr int delayMilliseconds = 1000;

private:
    void timerCallback() override;
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override;
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void valueChanged (juce::Value&) override;

    juce::StandalonePluginHolder& holder;
    juce::PropertiesFile& settings;
    std::function<void()> storeWindow;
    // Set from whichever thread changes a parameter; read by the message thread's timer.
    std::atomic<bool> changed { false };
    juce::uint32 changedSince = 0;
};
