// The 4x oversampling round trip (two halfband interpolators, two decimators, nothing between)
// against the framework's 4x oversampler with its equiripple FIR halfband filters, stereo, at the
// host block sizes. ours_over_juce below 1 means ours is cheaper; juce_latency is the framework's
// round-trip delay in host samples (ours is 39.75).

#include "PairedTiming.h"
#include "TestSignal.h"

#include "oversampling/Oversampler4x.h"

#include <juce_dsp/juce_dsp.h>

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace torvell::bench
{

namespace
{

constexpr double rate = 48000.0;
constexpr uint32_t chunkFrames = 2048;
constexpr size_t signalFrames = 24 * chunkFrames;

void oversamplingVsJuce (benchmark::State& state, bool maxQuality, uint32_t block)
{
    const StereoSignal input = makeGuitarSignal (signalFrames, rate);
    Oversampler4x ours[2];
    std::vector<float> oursOut (chunkFrames);
    juce::dsp::Oversampling<float> juceOversampler (2, 2, juce::dsp::Oversampling<float>::filterHalfBandFIREquiripple, maxQuality);
    juceOversampler.initProcessing (block);
    juce::AudioBuffer<float> juceBuffer (2, static_cast<int> (block));

    size_t position = 0;
    auto runOurs = [&] {
        const float* channels[2] = { input.left.data() + position, input.right.data() + position };
        for (int c = 0; c < 2; ++c)
            for (uint32_t i = 0; i < chunkFrames; ++i)
            {
                float q[4];
                ours[c].upsample (channels[c][i], q);
                oursOut[i] = ours[c].downsample (q);
            }
        benchmark::DoNotOptimize (oursOut.data());
    };
    auto runJuce = [&] {
        for (uint32_t start = 0; start < chunkFrames; start += block)
        {
            juceBuffer.copyFrom (0, 0, input.left.data() + position + start, static_cast<int> (block));
            juceBuffer.copyFrom (1, 0, input.right.data() + position + start, static_cast<int> (block));
            juce::dsp::AudioBlock<float> audio (juceBuffer);
            juceOversampler.processSamplesUp (audio);
            juceOversampler.processSamplesDown (audio);
        }
        benchmark::DoNotOptimize (juceBuffer.getReadPointer (0));
    };

    PairedTiming timing (chunkFrames);
    for (auto _ : state)
    {
        timing.iteration (state, runOurs, runJuce);
        position = position + 2 * chunkFrames > signalFrames ? 0 : position + chunkFrames;
    }
    timing.report (state, "juce");
    state.counters["juce_latency"] = static_cast<double> (juceOversampler.getLatencyInSamples());
}

void add (bool maxQuality, uint32_t block)
{
    const std::string name = std::string ("OversamplingVsJuce/") + (maxQuality ? "max_quality" : "standard_quality")
                             + "/" + std::to_string (block);
    benchmark::RegisterBenchmark (name.c_str(), oversamplingVsJuce, maxQuality, block)
        ->UseManualTime()
        ->MinTime (0.2)
        ->Unit (benchmark::kMicrosecond);
}

// The framework's default (maximum) quality at every block size; its lighter filters at 128 only.
const bool registered = [] {
    for (uint32_t block : { 32u, 128u, 512u })
        add (true, block);
    add (false, 128);
    return true;
}();

} // namespace

} // namespace torvell::bench
