/*
 * Feeds the plug-in difficult input and checks what comes out. The first suite streams ordinary
 * and extreme signals at default and at maximum gain, and expects clean output. The second puts a
 * short run of NaN or infinity into noise, then compares the result with a second render in which
 * the same frames are zero. Both build a new plug-in for each render, so no state carries over
 * from one to the next.
 */
#include "Streaming.h"

#include <cmath>
#include <limits>

namespace conformance
{
namespace
{

constexpr double rate = 48000.0;

class EverySignal : public ::testing::TestWithParam<Signal>
{
};

// Each signal through the default chain and through the hottest one, in odd-sized blocks.
TEST_P (EverySignal, KeepsTheOutputFiniteAndBelowTheCeiling)
{
    for (bool hot : { false, true })
    {
        HostedPlugin plugin (rate, 384);
        switchEveryStageOn (plugin);
        // 20 is the top of the range for these four parameters, so each is set to (20 + 20) / 40 =
        // 1.
        if (hot)
            for (const char* name : { "Booster Input", "Booster Output", "Amp Drive", "Output" })
                plugin.setPlain (name, 20.0f);
        SignalSource input (GetParam(), rate, 41);
        StreamOptions options;
        options.blocks = { 384, 7, 129 };
        const auto check = stream (plugin, input, static_cast<std::int64_t> (0.3 * rate), options);
        EXPECT_TRUE (check.clean()) << (hot ? "hot: " : "default: ") << check.summary();
        // No stage makes noise or an offset of its own.
        if (GetParam() == Signal::silence)
        {
            // Exact equality is meant: even a tiny residue in the output fails.
            EXPECT_EQ (check.peak, 0.0f) << (hot ? "hot" : "default");
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Inputs, EverySignal,
                          ::testing::Values (Signal::silence, Signal::noise, Signal::dc, Signal::impulse, Signal::square));

struct Spoil
{
    const char* label;
    float value;
    int channel; // 0, 1, or 2 for both
    int count;   // consecutive samples
};

// Needs from < to, as the mean divides by their difference. The sum is kept in double so that
// small squares still count in a long range.
float rms (const std::vector<float>& x, size_t from, size_t to)
{
    double sum = 0.0;
    for (size_t i = from; i < to; ++i)
        sum += static_cast<double> (x[i]) * x[i];
    return static_cast<float> (std::sqrt (sum / static_cast<double> (to - from)));
}

class NonFiniteInput : public ::testing::TestWithParam<Spoil>
{
};

// A few non-finite input samples: once finite input returns the output is finite again within
// 0.2 s, and the chain then sounds as it does on a run whose bad samples were zeros.
TEST_P (NonFiniteInput, RecoversWithinAFifthOfASecond)
{
    const Spoil spoil = GetParam();
    const int block = 256;
    // Frame 5220, which is sample 100 of block 20, so the bad run starts inside a block. The
    // 300-sample burst also crosses into block 21, which starts at frame 5376.
    const int start = 20 * block + 100;
    // The first frame that must be finite again: for one bad sample, 5220 + 1 + 9600 = 14821.
    const auto recovered = static_cast<size_t> (start + spoil.count + static_cast<int> (0.2 * rate));
    const auto total = static_cast<std::int64_t> (0.8 * rate);

    // The seed and settings are the same for each call, so two renders differ only in the value
    // written to the bad frames.
    auto render = [&] (float bad) {
        HostedPlugin plugin (rate, block);
        switchEveryStageOn (plugin);
        plugin.setPlain ("Amp Drive", 6.0f);
        Recording out;
        SignalSource noise (Signal::noise, rate, 43);
        StreamOptions options;
        options.blocks = { block };
        options.record = &out;
        options.beforeBlock = [&] (int index, juce::AudioBuffer<float>& input, int n) {
            // The frame number counts from the start of the stream, which holds because the block
            // length is fixed at 256.
            for (int i = 0; i < n; ++i)
                if (const int frame = index * block + i; frame >= start && frame < start + spoil.count)
                    for (int ch = 0; ch < 2; ++ch)
                        if (spoil.channel == 2 || spoil.channel == ch)
                            input.setSample (ch, i, bad);
        };
        stream (plugin, noise, total, options);
        return out;
    };
    const auto spoiled = render (spoil.value);
    const auto reference = render (0.0f);

    for (size_t ch = 0; ch < 2; ++ch)
    {
        // ASSERT stops at the first bad frame instead of reporting thousands.
        for (size_t i = recovered; i < spoiled[ch].size(); ++i)
            ASSERT_TRUE (std::isfinite (spoiled[ch][i]) && std::abs (spoiled[ch][i]) <= outputCeiling)
                << "channel " << ch << " frame " << i << ": " << spoiled[ch][i];
        // No stage may stay stuck, silenced or detuned after the event.
        const size_t from = spoiled[ch].size() - static_cast<size_t> (0.2 * rate);
        const float level = rms (spoiled[ch], from, spoiled[ch].size());
        const float expected = rms (reference[ch], from, reference[ch].size());
        // Half a decibel either way allows a level between about 0.94 and 1.06 times the
        // reference. If the spoiled run went silent, the logarithm would be minus infinity and
        // fail too.
        EXPECT_NEAR (20.0f * std::log10 (level / expected), 0.0f, 0.5f) << "channel " << ch;
    }
}

constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

INSTANTIATE_TEST_SUITE_P (Spoils, NonFiniteInput,
                          ::testing::Values (Spoil { "one NaN left", nan, 0, 1 }, Spoil { "three NaN both", nan, 2, 3 },
                                             Spoil { "plus infinity right", inf, 1, 2 },
                                             Spoil { "minus infinity both", -inf, 2, 1 },
                                             Spoil { "long NaN burst", nan, 2, 300 }),
                          [] (const auto& test) {
                              std::string name = test.param.label;
                              // GoogleTest accepts only letters, digits and underscores here, so
                              // "one NaN left" becomes "one_NaN_left".
                              std::replace (name.begin(), name.end(), ' ', '_');
                              return name;
                          });

} // namespace
} // namespace conformance
