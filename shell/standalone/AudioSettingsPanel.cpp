/*
 * Builds the settings dialog's content: a mute toggle above JUCE's device selector, with the
 * panel's height following the selector's. The selector changes the device manager directly; the
 * manager's change message then comes back to the panel, which stores a switched back end in the
 * settings for the next start.
 */
#include "AudioSettingsPanel.h"

#include "AudioBackEnd.h"

namespace
{
constexpr int muteRowHeight = 36;
constexpr int panelWidth = 520;
} // namespace

AudioSettingsPanel::AudioSettingsPanel (juce::AudioDeviceManager& deviceManager, juce::Value& muteInput,
                                        juce::PropertySet& settingsToKeep)
    : devices (deviceManager),
      settings (settingsToKeep),
      backEndAtOpening (deviceManager.getCurrentAudioDeviceType()),
      // Up to two inputs and exactly two outputs; no MIDI inputs or output; channels in pairs.
      selector (deviceManager, 0, 2, 2, 2, false, false, true, false)
{
    setOpaque (true);
    // Both ends share one value source, so a click mutes at once and a change made elsewhere shows
    // on the button, with no listener here.
    muteButton.getToggleStateValue().referTo (muteInput);
    addAndMakeVisible (muteButton);
    addAndMakeVisible (selector);
    devices.addChangeListener (this);
    setSize (panelWidth, muteRowHeight + selector.getHeight());
}

AudioSettingsPanel::~AudioSettingsPanel() { devices.removeChangeListener (this); }

void AudioSettingsPanel::paint (juce::Graphics& g)
{
    g.fillAll (getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId));
}

void AudioSettingsPanel::resized()
{
    auto area = getLocalBounds();
    muteButton.setBounds (area.removeFromTop (muteRowHeight).reduced (12, 6));
    // The selector keeps the height it chose; only its width follows the panel.
    selector.setBounds (area.withHeight (selector.getHeight()));
}

void AudioSettingsPanel::childBoundsChanged (juce::Component* child)
{
    // The selector's height varies with the controls it shows: at 300 the panel becomes 336. The
    // layout this triggers leaves that height alone, so the resizing settles.
    if (child == &selector)
        setSize (getWidth(), muteRowHeight + selector.getHeight());
}

void AudioSettingsPanel::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // A back end switched here is the user's choice and is kept for later starts.
    const auto current = devices.getCurrentAudioDeviceType();
    if (current != backEndAtOpening)
        rememberChosenAudioBackEnd (settings, current);
}

void showAudioSettingsWindow (juce::AudioDeviceManager& deviceManager, juce::Value& muteInput, juce::PropertySet& settings)
{
    juce::DialogWindow::LaunchOptions options;
    options.content.setOwned (new AudioSettingsPanel (deviceManager, muteInput, settings));
    options.dialogTitle = "TORVELL Settings";
    options.dialogBackgroundColour = options.content->getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId);
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = true;
    options.resizable = false;
    // Returns while the window is still open, so the device manager and settings must outlive it.
    options.launchAsync();
}
