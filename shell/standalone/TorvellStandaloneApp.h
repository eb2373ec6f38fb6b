#pragma once

#include "SettingsKeeper.h"
#include "StandaloneWindow.h"

// The Standalone application: the plug-in with its audio devices (the framework's plug-in holder),
// one window, and settings that are kept as they change.
class TorvellStandaloneApp : public juce::JUCEApplication
{
public:
    // settingsFile: where the settings live; notice: a line to show about them, if any.
    TorvellStandaloneApp (juce::File settingsFile, juce::String notice);

    const juce::String getApplicationName() override { return JucePlugin_Name; }
    const juce::String getApplicationVersion() override { return JucePlugin_VersionString; }
    bool moreThanOneInstanceAllowed() override { return true; }
    void anotherInstanceStarted (const juce::String&) override {}

    void initialise (const juce::String&) override;
    void shutdown() override;
    void systemRequestedQuit() override;

private:
    juce::File settingsFile;
    juce::String notice;
    std::unique_ptr<juce::PropertiesFile> settings;
    std::unique_ptr<juce::StandalonePluginHolder> holder;
    std::unique_ptr<StandaloneWindow> window;
    std::unique_ptr<SettingsKeeper> keeper;
};
