#pragma once

#include "PluginHolder.h"

#include <functional>

// The Standalone's main window: a strip with the Settings button and, while the input is muted,
// what to do about it; below it the plug-in's editor, at the size it had last time.
class StandaloneWindow : public juce::DocumentWindow,
                         private juce::ComponentListener,
                         private juce::Value::Listener
{
public:
    StandaloneWindow (juce::StandalonePluginHolder& holder, juce::PropertySet& settings, const juce::String& notice);
    ~StandaloneWindow() override;

    // Writes the editor's size into the settings.
    void storeSize();

    // Called when the window's size changes (the editor was resized).
    std::function<void()> onResize;

    void closeButtonPressed() override;

    static constexpr const char* mutedMessage =
        "Your input is muted, so that speakers cannot feed back into it. "
        "With headphones on, open Settings and untick \"Mute input\" to play.";

private:
    class Strip;

    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;
    void valueChanged (juce::Value&) override;
    void layOut();

    juce::StandalonePluginHolder& holder;
    juce::PropertySet& settings;
    juce::Component content;
    std::unique_ptr<Strip> strip;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    juce::Value muted;
};
