// The cabinet convolver against the framework's zero-latency convolution on the same 2048-tap
// response (voice 0), both channels, at the host block sizes. ours_over_juce below 1 means the
// cabinet is cheaper. max_abs_diff confirms both compute the same convolution.

#include "PairedTiming.h"
#include "TestSignal.h"

#include "cabinet/CabinetConvolver.h"
#include "cabinet/EmbeddedVoices.h"
#include "cabinet/ImpulseResponseBank.h"

#include <juce_dsp/juce_dsp.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace torvell::bench
{

namespace
{

constexpr double rate = 48000.0;
constexpr uint32_t chunkFrames = 2048;
constexpr size_t signalFrames = 24 * chunkFrames;

enum class JuceMode
{
    uniform,   // Convolution(): zero latency, uniform partitions of the block size
    nonUniform // Convolution (NonUniform { 256 }): zero latency, larger partitions for the tail
};

std::unique_ptr<juce::dsp::Convolution> makeJuceConvolution (JuceMode mode, uint32_t block)
{
    auto convolution = mode == JuceMode::uniform
                           ? std::make_unique<juce::dsp::Convolution>()
                           : std::make_unique<juce::dsp::Convolution> (juce::dsp::Convolution::NonUniform { 256 });
    juce::AudioBuffer<float> response (1, static_cast<int> (cabinetResponseLength));
    readEmbeddedWave (resources::speakerVoiceTexts[0], response.getWritePointer (0));
    convolution->loadImpulseResponse (std::move (response), rate, juce::dsp::Convolution::Stereo::no,
                                      juce::dsp::Convolution::Trim::no, juce::dsp::Convolution::Normalise::no);
    // Preparing after loading makes the response active from the first block.
    convolution->prepare ({ rate, block, 2 });
    return convolution;
}

struct Pair
{
    CabinetConvolver cabinet[2];

    Pair()
    {
        for (auto& c : cabinet)
            c.prepare (rate);
        cabinet[1].staggerUnit = 32; // as the engine sets the right channel
        cabinet[1].reset();
    }
};

void cabinetVsJuce (benchmark::State& state, JuceMode mode, uint32_t block)
{
    const StereoSignal input = makeGuitarSignal (signalFrames, rate);
    auto ours = std::make_unique<Pair>();
    auto juceConvolution = makeJuceConvolution (mode, block);
    juce::AudioBuffer<float> juceBuffer (2, static_cast<int> (block));
    std::vector<float> oursLeft (chunkFrames), oursRight (chunkFrames);

    size_t position = 0;
    auto runOurs = [&] {
        for (uint32_t i = 0; i < chunkFrames; ++i)
        {
            oursLeft[i] = ours->cabinet[0].processSample (input.left[position + i]);
            oursRight[i] = ours->cabinet[1].processSample (input.right[position + i]);
        }
    };
    float maxDiff = 0.0f;
    auto runJuce = [&] (bool compare) {
        for (uint32_t start = 0; start < chunkFrames; start += block)
        {
            juceBuffer.copyFrom (0, 0, input.left.data() + position + start, static_cast<int> (block));
            juceBuffer.copyFrom (1, 0, input.right.data() + position + start, static_cast<int> (block));
            juce::dsp::AudioBlock<float> audio (juceBuffer);
            juceConvolution->process (juce::dsp::ProcessContextReplacing<float> (audio));
            if (compare)
                for (uint32_t i = 0; i < block; ++i)
                    maxDiff = std::max ({ maxDiff, std::fabs (juceBuffer.getSample (0, static_cast<int> (i)) - oursLeft[start + i]),
                                          std::fabs (juceBuffer.getSample (1, static_cast<int> (i)) - oursRight[start + i]) });
        }
    };
    auto advance = [&] { position = position + 2 * chunkFrames > signalFrames ? 0 : position + chunkFrames; };

    // Two chunks from the same start, compared sample for sample, before any timing.
    for (int i = 0; i < 2; ++i)
    {
        runOurs();
        runJuce (true);
        advance();
    }

    PairedTiming timing (chunkFrames);
    for (auto _ : state)
    {
        timing.iteration (state, runOurs, [&] { runJuce (false); });
        advance();
    }
    timing.report (state, "juce");
    state.counters["max_abs_diff"] = maxDiff;
}

void add (JuceMode mode, uint32_t block)
{
    const std::string name = std::string ("CabinetVsJuceConvolution/")
                             + (mode == JuceMode::uniform ? "zero_latency" : "non_uniform_head256") + "/"
                             + std::to_string (block);
    benchmark::RegisterBenchmark (name.c_str(), cabinetVsJuce, mode, block)
        ->UseManualTime()
        ->MinTime (0.2)
        ->Unit (benchmark::kMicrosecond);
}

// The zero-latency mode the target names at every block size; the non-uniform one at 128 only.
const bool registered = [] {
    for (uint32_t block : { 32u, 128u, 512u })
        add (JuceMode::uniform, block);
    add (JuceMode::nonUniform, 128);
    return true;
}();

} // namespace

} // namespace torvell::bench
