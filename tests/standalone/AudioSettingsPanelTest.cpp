/*
 * Builds the settings panel without a window and inspects it by walking its tree of child
 * components. One helper gathers the visible texts, the other finds the mute toggle by its
 * caption, so the tests need no access to the panel's private members.
 */
#include "AudioSettingsPanel.h"

#include <gtest/gtest.h>

namespace
{
// Every text the panel shows: labels, buttons and the items of its lists and boxes.
juce::StringArray shownTexts (juce::Component& component)
{
    juce::StringArray texts;
    // Separate checks, not a chain, and the children are visited whatever the type. A text may be
    // gathered twice, which does no harm to a search for a forbidden word.
    if (auto* label = dynamic_cast<juce::Label*> (&component))
        texts.add (label->getText());
    if (auto* button = dynamic_cast<juce::Button*> (&component))
        texts.add (button->getButtonText());
    if (auto* box = dynamic_cast<juce::ComboBox*> (&component))
        for (int i = 0; i < box->getNumItems(); ++i)
            texts.add (box->getItemText (i));
    for (auto* child : component.getChildren())
        texts.addArray (shownTexts (*child));
    return texts;
}

juce::ToggleButton* muteToggle (juce::Component& component)
{
    // Depth first; the caption is compared too, so another toggle in the panel is not taken for
    // this one.
    if (auto* toggle = dynamic_cast<juce::ToggleButton*> (&component); toggle != nullptr
        && toggle->getButtonText() == AudioSettingsPanel::muteButtonText)
        return toggle;
    for (auto* child : component.getChildren())
        if (auto* found = muteToggle (*child))
            return found;
    return nullptr;
}
} // namespace

// TORVELL takes no MIDI, so its settings offer none: no MIDI inputs to activate, no MIDI output.
TEST (AudioSettingsPanel, OffersAudioSettingsAndNoMidi)
{
    juce::AudioDeviceManager devices;
    juce::PropertySet settings;
    juce::Value muted { true };
    AudioSettingsPanel panel { devices, muted, settings };

    const auto texts = shownTexts (panel);
    EXPECT_FALSE (texts.isEmpty());
    for (const auto& text : texts)
        EXPECT_FALSE (text.containsIgnoreCase ("midi")) << text;
}

TEST (AudioSettingsPanel, MuteToggleFollowsAndSetsTheInputMute)
{
    juce::AudioDeviceManager devices;
    juce::PropertySet settings;
    juce::Value muted { true };
    AudioSettingsPanel panel { devices, muted, settings };

    auto* toggle = muteToggle (panel);
    ASSERT_NE (toggle, nullptr);
    EXPECT_TRUE (toggle->getToggleState());
    muted = false;
    // No message loop has run since the value changed, so the toggle has to follow at once.
    EXPECT_FALSE (toggle->getToggleState());
    toggle->triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);   // the click is delivered asynchronously
    // The toggle was off, so one click must turn the shared value back to true.
    EXPECT_TRUE (static_cast<bool> (muted.getValue()));
}
