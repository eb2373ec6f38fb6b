/*
 * Plays noise through one plug-in instance on a second thread while the main thread opens and
 * closes its window four times. Each round moves two parameters and runs the message loop, so
 * window work overlaps with processing. The atomic flag ends the audio loop, and the output check
 * is read only after the join.
 */
#include "Streaming.h"
#include "EditorDisplay.h"

#include <atomic>
#include <iostream>
#include <thread>

namespace conformance
{
namespace
{

// The host opens and closes the plug-in's window again and again while its audio thread runs
// and parameters move; each window embeds the plug-in's view at its own size.
TEST (Editor, OpensAndClosesRepeatedlyWhileAudioRuns)
{
    ASSERT_TRUE (prepareDisplay()) << "the test command provides a display through xvfb-run";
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
        auto editor = plugin.openEditor();
        if (editor == nullptr)
        {
            ADD_FAILURE() << "no editor in round " << round;
            // Leaves the loop without returning, since the audio thread must still be joined:
            // destroying a joinable std::thread ends the process.
            break;
        }
        plugin.parameter ("Amp Drive").setValue (random.nextFloat());
        plugin.parameter ("Speaker L").setValue (random.nextFloat());
        messages->runDispatchLoopUntil (100);
        EXPECT_GT (editor->getWidth(), 100) << "round " << round;
        EXPECT_GT (editor->getHeight(), 100) << "round " << round;
        editor.reset();
        // Lets any messages left over from the closed window run before the next one opens.
        messages->runDispatchLoopUntil (20);
    }

    stop = true;
    audio.join();
    EXPECT_TRUE (check.clean()) << check.summary();
    EXPECT_GT (check.frames, 0);
    if (const int ignored = displayErrorsIgnored(); ignored > 0)
        std::cout << ignored << " window-system errors were ignored\n";
}

} // namespace
} // namespace conformance
