/*
 * Runs the whole audio processor through the calls a host makes and checks what comes back. The
 * parameter tests hold the live parameters and the engine's port table against values written by
 * hand. The processor tests then prepare it, send blocks through and look behind it:
 * currentPortBlock gives the port values and an engine pointer, and the engine's own ports show
 * which buffers it was connected to. Each test builds its own processor, so no state passes
 * between them. The tests that read the port block call prepareToPlay first.
 */
#include "ParameterLayout.h"
#include "PluginProcessor.h"
#include "EngineInstance.h"
#include "TailLength.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

namespace
{

using Processor = OskaroAC30SIMTelvaneAudioProcessor;
using Set = juce::AudioChannelSet;

// One expected parameter. steps counts distinct values with both ends included, not the gaps
// between them: -20 to 20 on a grid of 0.5 is 40 / 0.5 + 1 = 81.
struct ParameterRow
{
    const char* id;
    const char* name;
    float defaultValue;
    float lo;
    float hi;
    int steps;
    // Not in host order: the second row, spatial_stereo, has port 27.
    uint32_t port;
};

// Host order, names, defaults, ranges, step counts and ports of the 23 parameters, as published.
// Written out here on purpose rather than read from the engine's port table, which everything
// else is built from: an edit of the table that changes what hosts see, or what a saved setting
// means, must fail here.
const ParameterRow parameterRows[] = {
    { "enabled", "Plugin", 1, 0, 1, 2, 2 },
    { "spatial_stereo", "Spatial Stereo", 0, 0, 1, 2, 27 },
    { "booster_on", "BC108 Booster", 1, 0, 1, 2, 4 },
    { "ac30_on", "Amp", 1, 0, 1, 2, 7 },
    { "speaker_on", "Speaker", 1, 0, 1, 2, 18 },
    { "amp_mode", "Amp Mode", 1, 0, 1, 2, 9 },
    { "input_level_db", "Booster Input", 0, -20, 20, 81, 3 },
    { "input_attenuation", "Booster Pad", 0, 0, 2, 3, 25 },
    { "booster_mode", "BC108 Mode", 2, 0, 2, 3, 5 },
    { "tb_output_db", "Booster Output", 0, -20, 20, 81, 6 },
    { "ac30_drive_db", "Amp Drive", 0, -20, 20, 81, 8 },
    { "drive_attenuation", "Drive Extra Attenuation", 0, 0, 2, 3, 26 },
    { "output_stage_age", "Output Stage Age", 1, 0.1f, 1, 91, 17 },
    { "eq_position", "EQ Position", 3, 0, 3, 4, 10 },
    { "eq_low_gain_db", "EQ Low", 0, -12, 12, 49, 11 },
    { "eq_low_mid_gain_db", "EQ Low Mid", 0, -12, 12, 49, 12 },
    { "eq_low_mid_freq", "Low Mid Frequency", 1, 0, 2, 3, 13 },
    { "eq_high_mid_gain_db", "EQ High Mid", 0, -12, 12, 49, 14 },
    { "eq_high_mid_freq", "High Mid Frequency", 1, 0, 2, 3, 15 },
    { "eq_high_gain_db", "EQ High", 0, -12, 12, 49, 16 },
    { "speaker_voice_l", "Speaker L", 0, 0, 7, 8, 19 },
    { "speaker_voice_r", "Speaker R", 0, 0, 7, 8, 20 },
    { "output_db", "Output", 0, -20, 20, 81, 21 },
};

TEST (Parameters, HostSeesTheTwentyThreeInOrderWithTheirDefaults)
{
    Processor p;
    const auto& params = p.getParameters();
    // Both sizes are asserted, not just expected, because the loop below indexes both lists up to
    // 22.
    ASSERT_EQ (params.size(), 23);
    ASSERT_EQ (parameterPortTable.size(), 23u);
    for (int i = 0; i < 23; ++i)
    {
        const auto& row = parameterRows[i];
        // The list holds base class pointers; the ID and the value range are only reachable
        // through the ranged type. A failed cast ends the test before the pointer is used.
        auto* param = dynamic_cast<juce::RangedAudioParameter*> (params[i]);
        ASSERT_NE (param, nullptr);
        EXPECT_EQ (param->getParameterID(), row.id);
        EXPECT_EQ (param->getName (100), row.name);
        // Positions on the value grid: what a host can reach by sweeping the normalised value.
        std::set<float> positions;
        // The finest grid here has 91 values, so 20001 probes give each one some 200 hits and none
        // is skipped. The set merges values only when the floats are exactly equal, so a step that
        // came back with differing rounding would be counted twice.
        for (int k = 0; k <= 20000; ++k)
            positions.insert (param->convertFrom0to1 (static_cast<float> (k) / 20000.0f));
        EXPECT_EQ (static_cast<int> (positions.size()), row.steps) << row.id;
        EXPECT_EQ (param->getNormalisableRange().start, row.lo) << row.id;
        EXPECT_EQ (param->getNormalisableRange().end, row.hi) << row.id;
        // The raw value is in the parameter's own units, not 0 to 1, so it compares directly with
        // the row's default.
        EXPECT_EQ (p.getParameterTree().getRawParameterValue (row.id)->load(), row.defaultValue) << row.id;
        EXPECT_EQ (std::string (parameterPortTable[size_t (i)].id), row.id);
        EXPECT_EQ (parameterPortTable[size_t (i)].port, row.port);
        EXPECT_TRUE (param->isAutomatable());
        EXPECT_FALSE (param->isMetaParameter());
    }
}

TEST (Parameters, TypedTextSnapsToTheGridAndClampsToTheRange)
{
    Processor p;
    auto* output = p.getParameterTree().getParameter ("output_db");
    // Text is turned into a normalised value, which is what the setter takes. 3.3 lies between the
    // grid values 3.0 and 3.5 and is nearer to 3.5.
    output->setValueNotifyingHost (output->getValueForText ("3.3"));
    EXPECT_EQ (p.getParameterTree().getRawParameterValue ("output_db")->load(), 3.5f);
    output->setValueNotifyingHost (output->getValueForText ("40"));
    EXPECT_EQ (p.getParameterTree().getRawParameterValue ("output_db")->load(), 20.0f);
    EXPECT_EQ (output->getLabel(), "dB");
    // Still at its default of 3, the last of four positions, so this also ties that number to its
    // text.
    EXPECT_EQ (p.getParameterTree().getParameter ("eq_position")->getCurrentValueAsText(), "POST AMP");
    EXPECT_EQ (p.getParameterTree().getParameter ("speaker_voice_r")->getAllValueStrings()[5], "G12H Anniversary");
}

TEST (Processor, IdentityAndProgramAnswers)
{
    Processor p;
    EXPECT_EQ (p.getName(), "TORVELL");
    // Silent until prepared; then the engine's ring, a fixed number of frames.
    EXPECT_EQ (p.getTailLengthSeconds(), 0.0);
    p.setRateAndBufferSizeDetails (48000.0, 512); // as the framework's wrappers do before preparing
    p.prepareToPlay (48000.0, 512);
    // The tail is a fixed frame count, so its length in seconds depends on the rate: at 96000 it
    // would be half of this.
    EXPECT_DOUBLE_EQ (p.getTailLengthSeconds(), torvell::tailFrames / 48000.0);
    EXPECT_FALSE (p.acceptsMidi());
    EXPECT_FALSE (p.producesMidi());
    EXPECT_FALSE (p.isMidiEffect());
    EXPECT_TRUE (p.hasEditor());
    EXPECT_EQ (p.getNumPrograms(), 1);
    EXPECT_EQ (p.getCurrentProgram(), 0);
    // Indices outside the single program, negative ones included, must get the same name.
    for (int index : { 0, 5, -1, 1000 })
        EXPECT_EQ (p.getProgramName (index), "Default");
    EXPECT_EQ (p.getLatencySamples(), 0);
}

TEST (Processor, AcceptsOnlyMonoOrStereoIntoStereo)
{
    Processor p;
    struct Case
    {
        Set in;
        Set out;
        bool accepted;
    };
    // Only the first two are accepted: the output has to be stereo and the input mono or stereo. A
    // disabled input is refused even with a stereo output.
    const Case cases[] = { { Set::mono(), Set::stereo(), true },      { Set::stereo(), Set::stereo(), true },
                           { Set::stereo(), Set::mono(), false },     { Set::mono(), Set::mono(), false },
                           { Set::create5point1(), Set::create5point1(), false },
                           { Set::stereo(), Set::create5point1(), false },
                           { Set::disabled(), Set::stereo(), false } };
    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        // This only asks about the layout and does not apply it, so one processor can serve every
        // case.
        EXPECT_EQ (p.checkBusesLayoutSupported (layout), c.accepted) << c.in.getDescription() << " -> " << c.out.getDescription();
    }
}

TEST (Processor, SilenceBeforeTheFirstPreparation)
{
    Processor p;
    // Filled with 0.5 so that a zero peak afterwards proves the block was cleared; an untouched
    // buffer would still read 0.5.
    juce::AudioBuffer<float> buffer (2, 256);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 256; ++i)
            buffer.setSample (ch, i, 0.5f);
    juce::MidiBuffer midi;
    p.processBlock (buffer, midi);
    EXPECT_EQ (buffer.getMagnitude (0, 256), 0.0f);
}

TEST (Processor, EachPreparationInstallsOneFreshEngineAtItsRate)
{
    Processor p;
    p.prepareToPlay (44100.0, 512);
    const PortBlock* first = p.currentPortBlock();
    ASSERT_NE (first, nullptr);
    p.prepareToPlay (96000.0, 512);
    // Fetched again, since a preparation installs a new engine and the earlier pointer may not
    // describe it.
    const PortBlock* second = p.currentPortBlock();
    ASSERT_NE (second, nullptr);
    ASSERT_NE (second->engine, nullptr);
    // The cast is not checked at run time: it relies on the pointer really being an
    // EngineInstance.
    EXPECT_EQ (static_cast<const torvell::EngineInstance*> (second->engine)->sampleRate, 96000.0);
    p.releaseResources();
    EXPECT_EQ (p.currentPortBlock(), second) << "release keeps the engine";
}

TEST (Processor, SeedsThePortsWithTheDefaults)
{
    Processor p;
    p.prepareToPlay (48000.0, 512);
    const auto& ports = p.currentPortBlock()->ports;
    // The published defaults by port number, independent of the port table (see parameterRows).
    const std::map<int, float> seeded { { 2, 1 }, { 4, 1 }, { 5, 2 }, { 7, 1 }, { 9, 1 }, { 10, 3 },
                                        { 13, 1 }, { 15, 1 }, { 17, 1 }, { 18, 1 } };
    // Goes through all 28 ports, not just those of the 23 parameters. Ports 0, 1, 22, 23 and 24
    // have no parameter row and must read zero too. count comes before at because at throws for a
    // missing key.
    for (int i = 0; i < 28; ++i)
        EXPECT_EQ (ports[size_t (i)], seeded.count (i) ? seeded.at (i) : 0.0f) << "port " << i;
}

TEST (Processor, ZeroSampleBlockUpdatesControlsButLeavesTheBuffer)
{
    Processor p;
    p.prepareToPlay (48000.0, 512);
    *p.getParameterTree().getRawParameterValue ("output_db") = -6.0f;
    // Two channels but no frames: there is no audio to process, yet the value set above must still
    // reach the port.
    juce::AudioBuffer<float> empty (2, 0);
    juce::MidiBuffer midi;
    p.processBlock (empty, midi);
    EXPECT_EQ (p.currentPortBlock()->ports[torvell::portOutputDb], -6.0f);
}

TEST (Processor, MonoInputLeavesTheRightInputUnconnected)
{
    Processor p;
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (Set::mono());
    layout.outputBuses.add (Set::stereo());
    // The layout has to be in place before prepareToPlay, and a refused layout would leave the
    // rest of the test running on the wrong buses.
    ASSERT_TRUE (p.setBusesLayout (layout));
    p.prepareToPlay (48000.0, 64);
    // Two channels despite the mono input, because the same buffer also carries the stereo output.
    // Channel 1 therefore holds no input, and the engine must see a null right input rather than
    // that channel.
    juce::AudioBuffer<float> buffer (2, 64);
    buffer.clear();
    juce::MidiBuffer midi;
    p.processBlock (buffer, midi);
    const auto* engine = static_cast<const torvell::EngineInstance*> (p.currentPortBlock()->engine);
    EXPECT_EQ (engine->ports[torvell::portInR], nullptr);
    EXPECT_EQ (engine->ports[torvell::portOutR], buffer.getReadPointer (1));

    // The contrast: with the default buses the right input is connected, and to the very channel
    // the output is written to.
    Processor stereo;
    stereo.prepareToPlay (48000.0, 64);
    stereo.processBlock (buffer, midi);
    const auto* stereoEngine = static_cast<const torvell::EngineInstance*> (stereo.currentPortBlock()->engine);
    EXPECT_EQ (stereoEngine->ports[torvell::portInR], buffer.getReadPointer (1));
}

TEST (Processor, ProcessesInPlaceWithFlushToZeroRestored)
{
    Processor p;
    p.prepareToPlay (48000.0, 128);
    juce::AudioBuffer<float> buffer (2, 128);
    juce::MidiBuffer midi;
    // The flag belongs to the calling thread, so it is read here, before the first block, and
    // compared on the same thread at the end.
    const bool denormalsDisabledBefore = juce::FloatVectorOperations::areDenormalsDisabled();
    for (int block = 0; block < 20; ++block)
    {
        // Refilled for each block, since processing overwrites the input. The phase counts on from
        // block to block (block 1 starts at sample 128), so the sine has no jump at the joins.
        for (int i = 0; i < 128; ++i)
            for (int ch = 0; ch < 2; ++ch)
                buffer.setSample (ch, i, 0.2f * std::sin (0.03f * float (block * 128 + i)));
        p.processBlock (buffer, midi);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 128; ++i)
                ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i)));
    }
    // Looks at the last block only, after 19 blocks of run-in.
    EXPECT_GT (buffer.getMagnitude (0, 128), 0.0f);
    EXPECT_EQ (juce::FloatVectorOperations::areDenormalsDisabled(), denormalsDisabledBefore);
}

} // namespace
