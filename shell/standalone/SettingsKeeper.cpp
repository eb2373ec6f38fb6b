/*
 * Collects change notices from the processor, the device manager and the mute value into one
 * atomic flag, which a timer polls to decide when to save. Listeners do no file work themselves,
 * so a notice from an audio thread costs one store.
 */
#include "SettingsKeeper.h"

SettingsKeeper::SettingsKeeper (juce::StandalonePluginHolder& holderToWatch, juce::PropertiesFile& settingsFile,
                                std::function<void()> storeWindowSize)
    : holder (holderToWatch), settings (settingsFile), storeWindow (std::move (storeWindowSize))
{
    holder.processor->addListener (this);
    holder.deviceManager.addChangeListener (this);
    holder.getMuteInputValue().addListener (this);
    // A short tick, so that a change is written within about a second of being made.
    startTimer (100);
}

// Does not save: a change still pending is written only if saveNow is called first.
SettingsKeeper::~SettingsKeeper()
{
    stopTimer();
    holder.getMuteInputValue().removeListener (this);
    holder.deviceManager.removeChangeListener (this);
    holder.processor->removeListener (this);
}

void SettingsKeeper::markChanged() { changed.store (true); }

void SettingsKeeper::timerCallback()
{
    const auto now = juce::Time::getMillisecondCounter();
    if (! changed.load())
    {
        changedSince = 0;
        return;
    }
    // Zero means no change is waiting. Later changes don't move the start: first seen at 5000, the
    // save comes at the first tick from 6000 on.
    if (changedSince == 0)
        changedSince = now;
    // Writes at most once a second, however fast the changes come (a knob being turned).
    if (now - changedSince >= static_cast<juce::uint32> (delayMilliseconds))
        saveNow();
}

void SettingsKeeper::saveNow()
{
    // Cleared before the state is gathered, so a change arriving during the save raises the flag
    // again and gets its own save.
    changed.store (false);
    changedSince = 0;
    holder.savePluginState();
    holder.saveAudioDeviceState();
    storeWindow();
    settings.saveIfNeeded();
}

void SettingsKeeper::audioProcessorParameterChanged (juce::AudioProcessor*, int, float) { markChanged(); }
void SettingsKeeper::audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) { markChanged(); }
void SettingsKeeper::changeListenerCallback (juce::ChangeBroadcaster*) { markChanged(); }
void SettingsKeeper::valueChanged (juce::Value&) { markChanged(); }
