/*
 * Renders the same seeded noise through two separately built plug-ins with equal settings, then
 * compares the two recordings exactly. The first runs with no other instance of this test alive;
 * the second takes turns with a neighbour that has its own settings and input. Settings go in
 * before the first block, and the render lambda carries each block from source through plug-in to
 * recording.
 */
#include "Streaming.h"

namespace conformance
{
namespace
{

constexpr double rate = 48000.0;
constexpr int block = 480;
constexpr int blocks = 40;

struct Voice
{
    float drive;
    float speakerLeft;
    float speakerRight;
    float eqPosition;
};

void apply (HostedPlugin& plugin, const Voice& v)
{
    switchEveryStageOn (plugin);
    plugin.setPlain ("Amp Drive", v.drive);
    plugin.setPlain ("Speaker L", v.speakerLeft);
    plugin.setPlain ("Speaker R", v.speakerRight);
    plugin.setPlain ("EQ Position", v.eqPosition);
}

// Instances share nothing that changes: one run alone gives the same output, bit for bit, as
// a twin with the same settings run block by block beside a third instance doing other work.
TEST (TwoInstances, ShareNothingThatChanges)
{
    const Voice settings { 8.0f, 2.0f, 6.0f, 1.0f };
    const Voice other { -12.0f, 7.0f, 0.0f, 3.0f };

    auto render = [] (HostedPlugin& plugin, SignalSource& source, Recording& out) {
        juce::AudioBuffer<float> buffer (2, block);
        source.fill (buffer, block);
        plugin.process (buffer, block);
        for (int ch = 0; ch < 2; ++ch)
            out[static_cast<size_t> (ch)].insert (out[static_cast<size_t> (ch)].end(), buffer.getReadPointer (ch),
                                                  buffer.getReadPointer (ch) + block);
    };

    Recording alone;
    {
        // This scope destroys the plug-in before the twin and its neighbour are built, so the
        // reference run has no company.
        HostedPlugin plugin (rate, block);
        apply (plugin, settings);
        SignalSource noise (Signal::noise, rate, 71);
        for (int i = 0; i < blocks; ++i)
            render (plugin, noise, alone);
    }

    HostedPlugin twin (rate, block);
    HostedPlugin neighbour (rate, block);
    apply (twin, settings);
    apply (neighbour, other);
    SignalSource twinInput (Signal::noise, rate, 71);
    SignalSource neighbourInput (Signal::square, rate, 5);
    Recording beside;
    Recording discarded;
    for (int i = 0; i < blocks; ++i)
    {
        // From block 20 of 40 the neighbour also has a parameter change to handle.
        if (i == blocks / 2)
            neighbour.setPlain ("Speaker L", 4.0f);
        // The neighbour goes first, so every twin block, the first included, follows its work.
        render (neighbour, neighbourInput, discarded);
        render (twin, twinInput, beside);
    }
    EXPECT_TRUE (alone == beside);
}

} // namespace
} // namespace conformance
