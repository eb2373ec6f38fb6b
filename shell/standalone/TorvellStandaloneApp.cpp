/*
 * Builds the application from parts that depend on one another and takes them down again.
 * initialise opens the settings, then creates the holder, the window and the keeper, each using
 * what came before. A 100 ms timer then leads a stop signal into the same quit path as the close
 * button.
 */
#include "TorvellStandaloneApp.h"

#include "AudioBackEnd.h"
#include "StandaloneSettingsFile.h"
#include "StopRequests.h"

#include <iostream>

TorvellStandaloneApp::TorvellStandaloneApp (juce::File file) : settingsFile (std::move (file)) {}

void TorvellStandaloneApp::initialise (const juce::String&)
{
    juce::String notice;
    settings = openStandaloneSettings (settingsFile, notice);
    if (notice.isNotEmpty())
        std::cerr << "TORVELL: " << notice << std::endl;
    chooseAudioBackEnd (*settings);

    // No MIDI devices are opened: TORVELL takes no MIDI. The holder starts with the input muted
    // unless the settings say the user unmuted it.
    holder = std::make_unique<juce::StandalonePluginHolder> (settings.get(), false, juce::String(), nullptr,
                                                             juce::Array<juce::StandalonePluginHolder::PluginInOuts>(), false);
    window = std::make_unique<StandaloneWindow> (*holder, *settings, notice);
    keeper = std::make_unique<SettingsKeeper> (*holder, *settings, [this] { window->storeSize(); });
    window->onResize = [this] { keeper->markChanged(); };
    window->setVisible (true);

    catchStopRequests();
    startTimer (100);
}

void TorvellStandaloneApp::timerCallback()
{
    if (stopWasRequested())
    {
        stopTimer();
        systemRequestedQuit();
    }
}

void TorvellStandaloneApp::shutdown()
{
    stopTimer();
    if (keeper != nullptr)
        keeper->saveNow();
    // Reverse order of creation: the keeper's callback uses the window, and the window refers to
    // the holder and settings.
    keeper.reset();
    window.reset();
    holder.reset();   // stops the audio and writes the audio setup once more
    if (settings != nullptr)
        settings->saveIfNeeded();
    settings.reset();
}

void TorvellStandaloneApp::systemRequestedQuit()
{
    // Open dialogs are cancelled first and the request repeats after 100 ms until none remain. The
    // instance is looked up again because it may be gone by then.
    if (juce::ModalComponentManager::getInstance()->cancelAllModalComponents())
        juce::Timer::callAfterDelay (100, [] { if (auto* app = JUCEApplicationBase::getInstance()) app->systemRequestedQuit(); });
    else
        quit();
}
