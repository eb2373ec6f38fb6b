#include "Streaming.h"

#include <atomic>
#include <thread>

namespace conformance
{
namespace
{

constexpr double rate = 48000.0;

// A walk over the grid in which every parameter moves at every step.
float sweepValue (const HostParameter& param, int step, int row)
{
    return param.plainAt ((step * 7 + row * 3) % param.positions);
}

void applySweepStep (HostedPlugin& plugin, int step)
{
    for (int row = 0; row < static_cast<int> (std::size (hostParameters)); ++row)
        if (const auto& param = hostParameters[row]; std::string (param.name) != "Plugin")
            plugin.setPlain (param.name, sweepValue (param, step, row));
}

// State saved while parameters are moving, restored into a new instance: the same values, and
// after both are re-prepared, the same output for the same input, bit for bit.
TEST (StateRecall, MidSweepStateRestoresTheSameValuesAndTheSameSound)
{
    HostedPlugin original (rate, 512);
    SignalSource noise (Signal::noise, rate, 59);
    StreamOptions sweep;
    sweep.blocks = { 512 };
    sweep.beforeBlock = [&] (int index, juce::AudioBuffer<float>&, int) { applySweepStep (original, index); };
    ASSERT_TRUE (stream (original, noise, 12 * 512, sweep).clean());

    juce::MemoryBlock state;
    original.plugin().getStateInformation (state);

    HostedPlugin restored (rate, 512);
    restored.plugin().setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    for (int row = 0; row < static_cast<int> (std::size (hostParameters)); ++row)
    {
        const auto& param = hostParameters[row];
        const float expected = param.name == std::string ("Plugin") ? 1.0f : sweepValue (param, 11, row);
        EXPECT_NEAR (original.plain (param.name), expected, 1.0e-5f) << param.name;
        EXPECT_NEAR (restored.plain (param.name), expected, 1.0e-5f) << param.name;
    }

    original.prepare (rate, 512);
    restored.prepare (rate, 512);
    const auto a = recordNoise (original, rate, 9600, 333, 61);
    const auto b = recordNoise (restored, rate, 9600, 333, 61);
    EXPECT_TRUE (a == b) << "outputs differ after restoring the state";
}

// Presets recalled and saved on the message thread while the audio thread plays, as hosts do:
// the output stays sound and the last recalled values hold once playback has moved on.
TEST (StateRecall, SavingAndRestoringWhileAudioRunsKeepsTheOutputSound)
{
    HostedPlugin plugin (rate, 256);
    juce::MemoryBlock states[2];
    for (int k = 0; k < 2; ++k)
    {
        applySweepStep (plugin, 3 + 5 * k);
        juce::AudioBuffer<float> buffer (2, 1);
        plugin.process (buffer, 0); // hands the values to the plug-in
        plugin.plugin().getStateInformation (states[k]);
    }

    std::atomic<bool> stop { false };
    OutputCheck check;
    std::thread audio ([&] {
        SignalSource noise (Signal::noise, rate, 67);
        juce::AudioBuffer<float> buffer (2, 256);
        while (! stop)
        {
            noise.fill (buffer, 256);
            plugin.process (buffer, 256);
            check.scan (buffer, 256);
        }
    });
    juce::MemoryBlock saved;
    for (int round = 0; round < 40; ++round)
    {
        const auto& state = states[round % 2];
        plugin.plugin().setStateInformation (state.getData(), static_cast<int> (state.getSize()));
        plugin.plugin().getStateInformation (saved);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }
    stop = true;
    audio.join();

    EXPECT_TRUE (check.clean()) << check.summary();
    EXPECT_GT (check.frames, 0);
    for (int row = 0; row < static_cast<int> (std::size (hostParameters)); ++row)
    {
        if (const auto& param = hostParameters[row]; std::string (param.name) != "Plugin")
        {
            EXPECT_NEAR (plugin.plain (param.name), sweepValue (param, 8, row), 1.0e-5f) << param.name;
        }
    }
}

} // namespace
} // namespace conformance
