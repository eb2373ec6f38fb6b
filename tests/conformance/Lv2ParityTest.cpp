#include "Streaming.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cstdlib>

namespace conformance
{
// A sanitized bundle cannot load into the uninstrumented lv2apply, so the comparison exists
// only in plain builds.
#if ! defined(__SANITIZE_ADDRESS__)
namespace
{

constexpr double rate = 48000.0;
constexpr int frames = 9600;

struct Case
{
    const char* label;
    std::vector<std::pair<const char*, float>> settings; // host name, plain value
};

juce::File writeInput (const juce::File& folder)
{
    juce::AudioBuffer<float> input (2, frames);
    SignalSource (Signal::noise, rate, 97).fill (input, frames);
    input.applyGain (0.5f);
    const auto file = folder.getChildFile ("in.wav");
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (new juce::FileOutputStream (file), rate, 2, 32, {}, 0));
    writer->writeFromAudioSampleBuffer (input, 0, frames);
    return file;
}

bool readWav (const juce::File& file, juce::AudioBuffer<float>& into)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
    if (reader == nullptr || ! reader->usesFloatingPointData || reader->numChannels != 2)
        return false;
    into.setSize (2, static_cast<int> (reader->lengthInSamples));
    return reader->read (&into, 0, into.getNumSamples(), 0, true, true);
}

class Lv2Parity : public ::testing::TestWithParam<Case>
{
protected:
    void SetUp() override
    {
        const juce::File bundle (TORVELL_LV2_PATH);
        ASSERT_TRUE (bundle.getChildFile ("torvell.so").existsAsFile()) << "the build makes torvell.lv2 first";
        ASSERT_TRUE (juce::File ("/usr/bin/lv2apply").existsAsFile()) << "the setup script installs lilv-utils";
        // lv2apply finds the bundle through LV2_PATH, whose folder holds this bundle alone.
        const auto bundles = folder.getFile().getChildFile ("lv2");
        bundles.createDirectory();
        bundle.createSymbolicLink (bundles.getChildFile ("torvell.lv2"), true);
        ::setenv ("LV2_PATH", bundles.getFullPathName().toRawUTF8(), 1);
    }

    juce::TemporaryFile folder;
};

// The raw values the plug-in holds, as its saved state gives them: the LV2 port symbols are the
// parameter ids, so the LV2 run gets exactly the control values the VST3 path feeds the engine.
juce::StringArray controlArguments (HostedPlugin& plugin)
{
    juce::StringArray arguments;
    if (auto xml = plugin.pluginState())
        for (auto* param : xml->getChildWithTagNameIterator ("PARAM"))
            arguments.addArray (juce::StringArray { "-c", param->getStringAttribute ("id"), param->getStringAttribute ("value") });
    return arguments;
}

// lv2apply runs the engine one frame at a time, so the VST3 path runs in blocks of one frame:
// the same input and settings then give the same output bit for bit.
TEST_P (Lv2Parity, Lv2ApplyMatchesTheVst3PathBitForBit)
{
    HostedPlugin plugin (rate, 1);
    for (const auto& [name, value] : GetParam().settings)
        plugin.setPlain (name, value);
    juce::AudioBuffer<float> block (2, 1);
    plugin.process (block, 0); // hands the settings to the plug-in without running the engine
    const auto controls = controlArguments (plugin);
    ASSERT_EQ (controls.size(), 3 * static_cast<int> (std::size (hostParameters)));

    const auto input = writeInput (folder.getFile());
    const auto output = folder.getFile().getChildFile ("out.wav");
    juce::StringArray command { "lv2apply", "-i", input.getFullPathName(), "-o", output.getFullPathName() };
    command.addArray (controls);
    command.add ("https://oskaro.audio/plugins/torvell");
    juce::ChildProcess lv2apply;
    ASSERT_TRUE (lv2apply.start (command, juce::ChildProcess::wantStdErr));
    const auto messages = lv2apply.readAllProcessOutput();
    ASSERT_EQ (lv2apply.getExitCode(), 0u) << messages;
    juce::AudioBuffer<float> lv2;
    ASSERT_TRUE (readWav (output, lv2));
    juce::AudioBuffer<float> source;
    ASSERT_TRUE (readWav (input, source));
    ASSERT_EQ (lv2.getNumSamples(), frames) << messages;

    int differing = 0;
    int first = -1;
    for (int i = 0; i < frames; ++i)
    {
        for (int ch = 0; ch < 2; ++ch)
            block.setSample (ch, 0, source.getSample (ch, i));
        plugin.process (block, 1);
        for (int ch = 0; ch < 2; ++ch)
            if (block.getSample (ch, 0) != lv2.getSample (ch, i))
            {
                ++differing;
                first = first < 0 ? i : first;
            }
    }
    EXPECT_EQ (differing, 0) << "first difference at frame " << first;
}

INSTANTIATE_TEST_SUITE_P (
    Settings, Lv2Parity,
    ::testing::Values (Case { "defaults", {} },
                       Case { "moved",
                              { { "Amp Drive", 6.0f },
                                { "EQ Position", 2.0f },
                                { "EQ Low Mid", -4.5f },
                                { "Speaker L", 3.0f },
                                { "Speaker R", 5.0f },
                                { "Spatial Stereo", 1.0f },
                                { "Amp Mode", 0.0f },
                                { "BC108 Mode", 0.0f },
                                { "Output Stage Age", 0.53f },
                                { "Output", -3.0f } } }),
    [] (const auto& test) { return std::string (test.param.label); });

} // namespace
#endif
} // namespace conformance
