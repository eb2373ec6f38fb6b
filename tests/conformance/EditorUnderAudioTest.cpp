#include "Streaming.h"

#include <dlfcn.h>

#include <atomic>
#include <iostream>
#include <thread>

namespace conformance
{
namespace
{

std::atomic<int> xErrors { 0 };

int countXError (void*, void*)
{
    ++xErrors;
    return 0;
}

// With no window manager (as under Xvfb) the framework's host-side window code asks for
// window-manager properties whose atoms do not exist; the X library's default handler would end
// the process on that error. A host keeps X errors non-fatal, as the framework's standalone
// apps do, so they are counted instead.
void keepXErrorsNonFatal()
{
    using Handler = int (*) (void*, void*);
    // The library stays loaded: the framework opens the same one for its windows.
    if (void* x11 = dlopen ("libX11.so.6", RTLD_LAZY))
        if (auto* set = reinterpret_cast<Handler (*) (Handler)> (dlsym (x11, "XSetErrorHandler")))
            set (countXError);
}

// The host opens and closes the plug-in's window again and again while its audio thread runs
// and parameters move; each window embeds the plug-in's view at its own size.
TEST (Editor, OpensAndClosesRepeatedlyWhileAudioRuns)
{
    ASSERT_FALSE (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        << "the test command provides a display through xvfb-run";

    keepXErrorsNonFatal();
    const int block = 256;
    HostedPlugin plugin (48000.0, block);
    switchEveryStageOn (plugin);
    std::atomic<bool> stop { false };
    OutputCheck check;
    std::thread audio ([&] {
        SignalSource noise (Signal::noise, 48000.0, 83);
        juce::AudioBuffer<float> buffer (2, block);
        while (! stop)
        {
            noise.fill (buffer, block);
            plugin.process (buffer, block);
            check.scan (buffer, block);
        }
    });

    auto* messages = juce::MessageManager::getInstance();
    juce::Random random (3);
    for (int round = 0; round < 4; ++round)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin.plugin().createEditorIfNeeded());
        if (editor == nullptr)
        {
            ADD_FAILURE() << "no editor in round " << round;
            break;
        }
        editor->addToDesktop (0);
        editor->setVisible (true);
        plugin.parameter ("Amp Drive").setValue (random.nextFloat());
        plugin.parameter ("Speaker L").setValue (random.nextFloat());
        messages->runDispatchLoopUntil (100);
        EXPECT_GT (editor->getWidth(), 100) << "round " << round;
        EXPECT_GT (editor->getHeight(), 100) << "round " << round;
        editor.reset();
        messages->runDispatchLoopUntil (20);
    }

    stop = true;
    audio.join();
    EXPECT_TRUE (check.clean()) << check.summary();
    EXPECT_GT (check.frames, 0);
    if (xErrors > 0)
        std::cout << xErrors << " X errors were ignored\n";
}

} // namespace
} // namespace conformance
