#include "Streaming.h"

#include <atomic>
#include <thread>

namespace conformance
{
namespace
{

// Every parameter stepped through each point of its range, one block per point, over the
// chain with every stage on and a 0 dBFS input.
TEST (ParameterSweep, EveryPointOfEveryParameterKeepsTheOutputSound)
{
    const double rate = 48000.0;
    HostedPlugin plugin (rate, 256);
    switchEveryStageOn (plugin);
    for (const auto& param : hostParameters)
    {
        const float before = plugin.plain (param.name);
        for (Signal signal : { Signal::sine, Signal::square })
        {
            SignalSource input (signal, rate);
            StreamOptions options;
            options.beforeBlock = [&] (int index, juce::AudioBuffer<float>&, int) {
                // Up the range, then down again.
                const int position = index < param.positions ? index : 2 * param.positions - 1 - index;
                plugin.setPlain (param.name, param.plainAt (std::max (0, position)));
            };
            const auto check = stream (plugin, input, 2 * param.positions * 256, options);
            EXPECT_TRUE (check.clean()) << param.name << ": " << check.summary();
        }
        plugin.setPlain (param.name, before);
    }
}

struct Corner
{
    const char* label;
    float level;  // every dB level at its top or bottom
    float eq;
    float pad;
};

// All gains at the top of their ranges at once, and all at the bottom.
TEST (ParameterSweep, ExtremeCornersStayBelowTheCeiling)
{
    const double rate = 44100.0;
    for (const Corner corner : { Corner { "top", 20.0f, 12.0f, 0.0f }, Corner { "bottom", -20.0f, -12.0f, 2.0f } })
        for (Signal signal : { Signal::noise, Signal::square, Signal::dc, Signal::impulse })
        {
            HostedPlugin plugin (rate, 512);
            switchEveryStageOn (plugin);
            for (const char* name : { "Booster Input", "Booster Output", "Amp Drive", "Output" })
                plugin.setPlain (name, corner.level);
            for (const char* name : { "EQ Low", "EQ Low Mid", "EQ High Mid", "EQ High" })
                plugin.setPlain (name, corner.eq);
            plugin.setPlain ("Booster Pad", corner.pad);
            plugin.setPlain ("Drive Extra Attenuation", corner.pad);
            plugin.setPlain ("Output Stage Age", 0.1f);
            SignalSource input (signal, rate, 21);
            const auto check = stream (plugin, input, static_cast<std::int64_t> (0.25 * rate));
            EXPECT_TRUE (check.clean()) << corner.label << " " << static_cast<int> (signal) << ": " << check.summary();
        }
}

// Random values for random parameters every block, set from a second thread while the audio
// thread runs and the message thread dispatches, as a host's automation would.
TEST (ParameterSweep, RandomAutomationFromAnotherThreadWhileAudioRuns)
{
    const double rate = 48000.0;
    HostedPlugin plugin (rate, 1000);
    std::atomic<int> blocksStarted { 0 };
    std::atomic<bool> finished { false };
    OutputCheck check;

    std::thread audio ([&] {
        SignalSource noise (Signal::noise, rate, 17);
        StreamOptions options;
        options.blocks = { 256, 64, 1000, 17, 512, 128 };
        options.beforeBlock = [&] (int index, juce::AudioBuffer<float>&, int) { blocksStarted = index + 1; };
        check = stream (plugin, noise, static_cast<std::int64_t> (1.5 * rate), options);
        finished = true;
    });
    std::thread automation ([&] {
        juce::Random random (29);
        int seen = 0;
        while (! finished)
        {
            const int now = blocksStarted;
            if (now == seen)
            {
                std::this_thread::yield();
                continue;
            }
            seen = now;
            // The power switch stays on, or the chain would spend half the run bypassed.
            for (int k = 0; k < 3; ++k)
                plugin.parameter (hostParameters[1 + random.nextInt (static_cast<int> (std::size (hostParameters)) - 1)].name)
                    .setValue (random.nextFloat());
        }
    });
    while (! finished)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    audio.join();
    automation.join();

    EXPECT_TRUE (check.clean()) << check.summary();
    EXPECT_GT (check.peak, 1.0e-3f);
}

} // namespace
} // namespace conformance
