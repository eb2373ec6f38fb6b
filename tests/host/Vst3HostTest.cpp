/*
 * Tests the built plugin from outside: the fixture scans the bundle named by moduleUnderTest()
 * before each test body, and the tests then read the description found or create an instance from
 * it and inspect its parameters or output. A test must assert that the scan found something before
 * it calls load(), which dereferences the first description. GoogleTest makes a new fixture per
 * test, so no instance or setting carries over.
 */
#include "ModuleUnderTest.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <cmath>

namespace
{

// Loads the built bundle from disk through the framework's VST3 hosting, as a host would.
class Vst3Host : public ::testing::Test
{
protected:
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;

    void SetUp() override { format.findAllTypesForFile (found, juce::String (moduleUnderTest())); }

    std::unique_ptr<juce::AudioPluginInstance> load (double rate, int block)
    {
        juce::String error;
        auto instance = format.createInstanceFromDescription (*found[0], rate, block, error);
        // EXPECT rather than ASSERT, since an ASSERT cannot return from a function with a result;
        // callers therefore check for null themselves before going on.
        EXPECT_NE (instance, nullptr) << error;
        return instance;
    }

    // The first exact match wins, and an unknown name gives null.
    static juce::AudioProcessorParameter* byName (juce::AudioPluginInstance& p, const juce::String& name)
    {
        for (auto* param : p.getParameters())
            if (param->getName (100) == name)
                return param;
        return nullptr;
    }
};

TEST_F (Vst3Host, FindsExactlyTheOnePlugin)
{
    ASSERT_EQ (found.size(), 1);
    const auto& d = *found[0];
    EXPECT_EQ (d.name, "TORVELL");
    EXPECT_EQ (d.manufacturerName, "Oskaro");
    EXPECT_TRUE (d.category.contains ("Fx")) << d.category;
    EXPECT_TRUE (d.category.contains ("Distortion")) << d.category;
    EXPECT_EQ (d.version, "1.1.0");
    EXPECT_FALSE (d.isInstrument);
}

TEST_F (Vst3Host, ExposesTwentyThreeParametersAndTheHostBypass)
{
    ASSERT_EQ (found.size(), 1);
    auto p = load (48000.0, 256);
    ASSERT_NE (p, nullptr);
    EXPECT_EQ (p->getParameters().size(), 24);
    EXPECT_NE (p->getBypassParameter(), nullptr);
    EXPECT_NE (byName (*p, "Amp Drive"), nullptr);
    EXPECT_EQ (p->getMainBusNumOutputChannels(), 2);
}

TEST_F (Vst3Host, PassesASineUnchangedOncePoweredOff)
{
    ASSERT_EQ (found.size(), 1);
    const int block = 256;
    auto p = load (48000.0, block);
    ASSERT_NE (p, nullptr);
    // The bus layout has to be settled before prepareToPlay.
    p->enableAllBuses();
    p->prepareToPlay (48000.0, block);

    auto* power = byName (*p, "Plugin");
    ASSERT_NE (power, nullptr);
    power->setValueNotifyingHost (0.0f);

    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;
    int frame = 0;
    // The phase follows frame, captured by reference, so the sine runs on across blocks. The
    // channels are one radian apart, so swapped channels would show as a mismatch.
    auto fillSine = [&] {
        for (int i = 0; i < block; ++i)
            for (int ch = 0; ch < 2; ++ch)
                buffer.setSample (ch, i, 0.25f * std::sin (0.0575f * static_cast<float> (frame + i) + static_cast<float> (ch)));
    };

    // The power fade takes 480 frames; after it the output is the input, bit for bit.
    for (int warmUp = 0; warmUp < 4; ++warmUp, frame += block)
    {
        fillSine();
        p->processBlock (buffer, midi);
    }
    // The warm-up covered 4 * 256 = 1024 frames, well past the fade's 480, so these blocks must
    // match from their first sample.
    for (int b = 0; b < 4; ++b, frame += block)
    {
        fillSine();
        // processBlock overwrites its input, so the copy has to be taken first.
        juce::AudioBuffer<float> expected (buffer);
        p->processBlock (buffer, midi);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < block; ++i)
                ASSERT_EQ (buffer.getSample (ch, i), expected.getSample (ch, i)) << ch << " " << i;
    }
    p->releaseResources();
}

TEST_F (Vst3Host, ProcessesTheDefaultChainIntoAFiniteSignal)
{
    ASSERT_EQ (found.size(), 1);
    const int block = 512;
    auto p = load (44100.0, block);
    ASSERT_NE (p, nullptr);
    p->prepareToPlay (44100.0, block);
    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;
    float peak = 0.0f;
    for (int b = 0; b < 40; ++b)
    {
        for (int i = 0; i < block; ++i)
            for (int ch = 0; ch < 2; ++ch)
                buffer.setSample (ch, i, 0.3f * std::sin (0.0627f * static_cast<float> (b * block + i)));
        p->processBlock (buffer, midi);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < block; ++i)
            {
                // Checked before the peak, because std::max (peak, NaN) returns peak and would
                // hide a NaN.
                ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i)));
                peak = std::max (peak, std::abs (buffer.getSample (ch, i)));
            }
    }
    // Finite but silent output would pass the loop above; this rules it out.
    EXPECT_GT (peak, 1.0e-3f);
    p->releaseResources();
}

} // namespace
