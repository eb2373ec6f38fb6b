#include "AudioThreadGuard.h"
#include "CallAudit.h"
#include "PluginProcessor.h"

#include <juce_audio_utils/juce_audio_utils.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

// The Standalone application's audio path: the framework's processor player, as the audio device
// calls it, driving the processor compiled into this program. The hooks are the same as for the
// bundles; here the "module" is this program itself, the test's own frames being left out.
namespace conformance
{
#if TORVELL_AUDIO_THREAD_HOOKS
namespace
{

// A device that only reports its format; the test calls the player as its driver thread would.
class FormatOnlyDevice : public juce::AudioIODevice
{
public:
    explicit FormatOnlyDevice (int block) : AudioIODevice ("format only", "test"), blockSize (block) {}

    juce::StringArray getOutputChannelNames() override { return { "Left", "Right" }; }
    juce::StringArray getInputChannelNames() override { return { "Left", "Right" }; }
    juce::Array<double> getAvailableSampleRates() override { return { rate }; }
    juce::Array<int> getAvailableBufferSizes() override { return { blockSize }; }
    int getDefaultBufferSize() override { return blockSize; }
    juce::String open (const juce::BigInteger&, const juce::BigInteger&, double, int) override { return {}; }
    void close() override {}
    bool isOpen() override { return true; }
    void start (juce::AudioIODeviceCallback*) override {}
    void stop() override {}
    bool isPlaying() override { return true; }
    juce::String getLastError() override { return {}; }
    int getCurrentBufferSizeSamples() override { return blockSize; }
    double getCurrentSampleRate() override { return rate; }
    int getCurrentBitDepth() override { return 32; }
    juce::BigInteger getActiveOutputChannels() const override { return 3; }
    juce::BigInteger getActiveInputChannels() const override { return 3; }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }

    static constexpr double rate = 48000.0;

private:
    int blockSize;
};

// The player's own lock and the processor's callback lock, both taken only by the player on the
// audio thread once playing, and the lock of the player's MIDI collector.
const std::vector<std::string> knownPlayerLocks = { "AudioProcessorPlayer::audioDeviceIOCallbackWithContext",
                                                    "MidiMessageCollector::removeNextBlockOfMessages" };

class StandaloneCallback : public ::testing::TestWithParam<int>
{
};

// From the first callback on a new device thread, with the window's knobs (another thread here)
// moving every kind of setting, the player and the processor make no heap or blocking call.
TEST_P (StandaloneCallback, IsRealTimeSafeFromTheFirstCallOnANewThread)
{
    ASSERT_TRUE (audioThreadHooksInstalled());
    const int block = GetParam();
    OskaroAC30SIMTelvaneAudioProcessor processor;
    juce::AudioProcessorPlayer player;
    FormatOnlyDevice device (block);
    player.setProcessor (&processor);
    player.audioDeviceAboutToStart (&device);

    juce::HashMap<juce::String, juce::AudioProcessorParameter*> byName;
    for (auto* parameter : processor.getParameters())
        byName.set (parameter->getName (100), parameter);
    for (const char* name : { "Plugin", "Spatial Stereo", "BC108 Booster", "Amp", "Speaker" })
        byName[name]->setValueNotifyingHost (1.0f);

    CallAudit audit (juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFileName().toStdString());
    takeGuardedCalls();
    std::atomic<bool> stop { false };
    std::thread knobs ([&] {
        juce::Random random (17);
        while (! stop)
        {
            for (const char* name : { "Amp Drive", "Speaker L", "EQ Position", "Amp Mode", "BC108 Mode", "Output" })
                byName[name]->setValueNotifyingHost (random.nextFloat());
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }
    });
    std::thread audio ([&] {
        juce::AudioBuffer<float> input (2, block), output (2, block);
        juce::Random random (5);
        for (int done = 0; done < 24000; done += block)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < block; ++i)
                    input.setSample (ch, i, random.nextFloat() - 0.5f);
            {
                AudioThreadScope scope;
                player.audioDeviceIOCallbackWithContext (input.getArrayOfReadPointers(), 2, output.getArrayOfWritePointers(), 2,
                                                         block, {});
            }
            audit.collect();
        }
    });
    audio.join();
    stop = true;
    knobs.join();
    player.audioDeviceStopped();
    player.setProcessor (nullptr);

    EXPECT_EQ (audit.forbidden (Origin::plugin), 0u) << audit.report();
    EXPECT_EQ (audit.forbidden (Origin::framework), 0u) << audit.report();
    EXPECT_TRUE (audit.lockTakers (Origin::plugin).empty()) << audit.report();
    // The player's locks are seen, so the audit is not blind in this program.
    EXPECT_FALSE (audit.lockTakers (Origin::framework).empty());
    for (const auto& taker : audit.unknownLockTakers (Origin::framework, knownPlayerLocks))
        ADD_FAILURE() << "unexpected lock in " << taker;
    EXPECT_EQ (audit.lost(), 0u);
}

INSTANTIATE_TEST_SUITE_P (BlockSizes, StandaloneCallback, ::testing::Values (1, 64, 480, 4096));

} // namespace
#endif
} // namespace conformance
