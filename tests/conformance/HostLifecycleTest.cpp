#include "Streaming.h"
#include "TailLength.h"

namespace conformance
{
namespace
{

const int blockSizes[] = { 1, 17, 32, 64, 96, 256, 1000, 4096 };

class EveryRate : public ::testing::TestWithParam<double>
{
protected:
    double rate = GetParam();
    // Short runs: the point is every combination, not length; 192 kHz is the costliest.
    double seconds = rate > 100000.0 ? 0.03 * 192000.0 / rate : 0.06;
};

TEST_P (EveryRate, ProcessesEveryBlockSizeWithEveryStageOn)
{
    HostedPlugin plugin (rate, 4096);
    switchEveryStageOn (plugin);
    for (int block : blockSizes)
    {
        plugin.prepare (rate, block);
        SignalSource noise (Signal::noise, rate, static_cast<std::uint32_t> (block));
        StreamOptions options;
        options.blocks = { block };
        const auto check = stream (plugin, noise, framesFor (seconds, rate, block), options);
        EXPECT_TRUE (check.clean()) << "block " << block << ": " << check.summary();
        EXPECT_GT (check.peak, 1.0e-3f) << "block " << block;
    }
}

TEST_P (EveryRate, FollowsABlockLengthThatChangesEveryBlock)
{
    HostedPlugin plugin (rate, 4096);
    switchEveryStageOn (plugin);
    SignalSource noise (Signal::noise, rate, 3);
    StreamOptions options;
    options.blocks = { 1, 4096, 17, 0, 1000, 32, 96, 3, 64, 256, 4095, 2 };
    const auto check = stream (plugin, noise, framesFor (2 * seconds, rate, 4096), options);
    EXPECT_TRUE (check.clean()) << check.summary();
    EXPECT_GT (check.peak, 1.0e-3f);
}

INSTANTIATE_TEST_SUITE_P (Rates, EveryRate, ::testing::Values (22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 192000.0));
// Rates hosts rarely use must work as well.
INSTANTIATE_TEST_SUITE_P (UnusualRates, EveryRate, ::testing::Values (8000.0, 384000.0));

// Settings away from the defaults, so a preparation that lost them would show.
void applyTestSettings (HostedPlugin& plugin)
{
    switchEveryStageOn (plugin);
    plugin.setPlain ("Amp Drive", 6.0f);
    plugin.setPlain ("EQ Position", 2.0f);
    plugin.setPlain ("Speaker L", 3.0f);
    plugin.setPlain ("Speaker R", 5.0f);
    plugin.setPlain ("Output", -4.5f);
}

Recording run (HostedPlugin& plugin, double rate)
{
    return recordNoise (plugin, rate, static_cast<std::int64_t> (0.05 * rate), 512, 11);
}

// Each preparation starts a clean chain at the new rate: after processing, releasing and
// re-preparing, the output is that of a new instance at that rate, bit for bit.
TEST (Preparation, ReleaseAndReprepareAtAnotherRateStartsAFreshChain)
{
    HostedPlugin plugin (44100.0, 512);
    applyTestSettings (plugin);
    for (double rate : { 44100.0, 96000.0, 22050.0, 48000.0, 48000.0 })
    {
        plugin.prepare (rate, 512);
        const auto reprepared = run (plugin, rate);

        HostedPlugin fresh (rate, 512);
        applyTestSettings (fresh);
        EXPECT_EQ (reprepared, run (fresh, rate)) << "at " << rate;
    }
}

// The tail is the engine's ring, the same number of frames at every rate.
TEST (Identity, ReportsNoLatencyAndTheRingAsTail)
{
    for (double rate : { 44100.0, 192000.0 })
    {
        HostedPlugin plugin (rate, 256);
        EXPECT_EQ (plugin.plugin().getLatencySamples(), 0);
        EXPECT_DOUBLE_EQ (plugin.plugin().getTailLengthSeconds(), torvell::tailFrames / rate);
        EXPECT_FALSE (plugin.plugin().acceptsMidi());
        EXPECT_FALSE (plugin.plugin().producesMidi());
    }
}

struct LayoutCase
{
    juce::AudioChannelSet input;
    juce::AudioChannelSet output;
    bool accepted;
};

TEST (Identity, AcceptsMonoOrStereoIntoStereoOnly)
{
    using Set = juce::AudioChannelSet;
    const LayoutCase cases[] = {
        { Set::stereo(), Set::stereo(), true },        { Set::mono(), Set::stereo(), true },
        { Set::stereo(), Set::mono(), false },         { Set::mono(), Set::mono(), false },
        { Set::create5point1(), Set::create5point1(), false }, { Set::stereo(), Set::create5point1(), false },
        { Set::createLCR(), Set::stereo(), false },
    };
    HostedPlugin plugin (48000.0, 256);
    plugin.plugin().releaseResources();
    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.input);
        layout.outputBuses.add (c.output);
        EXPECT_EQ (plugin.plugin().checkBusesLayoutSupported (layout), c.accepted)
            << c.input.getDescription() << " -> " << c.output.getDescription();
    }
}

// Applies an input layout with the stereo output and prepares again.
bool useInput (HostedPlugin& plugin, const juce::AudioChannelSet& input)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (input);
    layout.outputBuses.add (juce::AudioChannelSet::stereo());
    plugin.plugin().releaseResources();
    const bool applied = plugin.plugin().setBusesLayout (layout);
    plugin.prepare (48000.0, 256);
    return applied;
}

float largestDifference (const Recording& out, size_t from)
{
    float largest = 0.0f;
    for (size_t i = from; i < out[0].size(); ++i)
        largest = std::max (largest, std::abs (out[0][i] - out[1][i]));
    return largest;
}

// With a mono input the plug-in feeds the one channel to both sides. In "STANDARD" mode with
// equal voices the outputs match up to the rounding of the right cabinet's staggered blocks;
// "STEREO DRIVE" inverts the right channel around the amplifier and sets them apart. The
// amplifier is switched in only after the mode's fade, so both amplifiers start from rest.
TEST (Identity, MonoInputDrivesBothOutputChannels)
{
    HostedPlugin plugin (48000.0, 256);
    ASSERT_TRUE (useInput (plugin, juce::AudioChannelSet::mono()));
    ASSERT_EQ (plugin.plugin().getTotalNumInputChannels(), 1);

    SignalSource noise (Signal::noise, 48000.0, 9);
    plugin.setPlain ("Amp", 0.0f);
    plugin.setPlain ("Amp Mode", 0.0f);
    ASSERT_TRUE (stream (plugin, noise, 2048).clean());

    plugin.setPlain ("Amp", 1.0f);
    Recording standard;
    StreamOptions options;
    options.record = &standard;
    ASSERT_TRUE (stream (plugin, noise, 9600, options).clean());
    EXPECT_LT (largestDifference (standard, 0), 1.0e-5f);

    plugin.setPlain ("Amp Mode", 1.0f);
    Recording stereoDrive;
    options.record = &stereoDrive;
    ASSERT_TRUE (stream (plugin, noise, 9600, options).clean());
    EXPECT_GT (largestDifference (stereoDrive, 2048), 1.0e-2f);
}

// A host may switch the input bus off. The framework's client keeps such a bus out of the
// layout check and feeds silence, and the plug-in then processes silence.
TEST (Identity, ProcessesSilenceWithTheInputBusSwitchedOff)
{
    HostedPlugin plugin (48000.0, 256);
    ASSERT_TRUE (useInput (plugin, juce::AudioChannelSet::disabled()));
    EXPECT_EQ (plugin.plugin().getTotalNumInputChannels(), 0);
    SignalSource noise (Signal::noise, 48000.0, 13);
    const auto check = stream (plugin, noise, 4800);
    EXPECT_TRUE (check.clean()) << check.summary();
    EXPECT_EQ (check.peak, 0.0f);
}

} // namespace
} // namespace conformance
