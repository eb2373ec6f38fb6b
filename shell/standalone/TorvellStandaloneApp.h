#pragma once

#include "SettingsKeeper.h"
#include "StandaloneWindow.h"

// The Standalone application: the plug-in with its audio devices (the framework's plug-in holder),
// one window, and settings that are kept as they change.
class TorvellStandaloneApp : public juce::JUCEApplication,
                             private juce::Timer
{
public:
    explicit TorvellStandaloneApp (juce::File settingsFile);

    const juce::String getApplicationName() override { return JucePlugin_Name; }
    const juce::String getApplicationVersion() override { return JucePlugin_VersionString; }
    bool moreThanOneInstanceAllowed() override { return true; }
    void anotherInstanceStarted (const juce::String&) override {}

    void initialise (const juce::String&) override;
    void shutdown() override;
    void systemRequestedQuit() override;

private:
    void timerCallback() override;

    juce::File settingsFile;
    std::unique_ptr<juce::PropertiesFile> settings;
    std::unique_ptr<juce::StandalonePluginHolder> holder;
    std::unique_ptr<StandaloneWindow> window;
    std::unique_ptr<SettingsKeeper> keeper;
};
