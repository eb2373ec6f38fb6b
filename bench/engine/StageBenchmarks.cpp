// Each stage on its own, both channels, through its public interface, at 48 kHz, fed the same
// guitar-like signal as the chain. Settings match the chain's "everything on".

#include "FrameCounters.h"
#include "RoundTripKernels.h"
#include "TestSignal.h"

#include "Ramps.h"
#include "MaxRunFrames.h"
#include "amp/AmpStage.h"
#include "booster/BoosterStage.h"
#include "cabinet/CabinetConvolver.h"
#include "eq/FourBandEq.h"
#include "isa/InstructionSet.h"
#include "oversampling/Oversampler4x.h"
#include "spatial/SpatialStereo.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <type_traits>
#include <vector>

namespace torvell::bench
{

namespace
{

constexpr double rate = 48000.0;
constexpr uint32_t block = 128;
constexpr size_t signalFrames = 384 * block;

struct BoosterPair
{
    BoosterStage stage[2];

    void prepare()
    {
        for (auto& s : stage)
            s.prepare (rate);
    }

    // As the engine runs it: both channels stepped together, a block at a time.
    void processRun (float* l, float* r, uint32_t n) { BoosterStage::processPairRun (stage[0], stage[1], l, r, n, 2); }
};

struct AmpPair
{
    AmpModel model[2];
    GainRamp drive[2];
    LinearRamp age[2];

    void prepare()
    {
        for (int c = 0; c < 2; ++c)
        {
            model[c].prepare (4.0 * rate);
            model[c].reset();
            drive[c].restAt (3.1622777f); // +10 dB
            age[c].restAt (1.0f);
        }
    }

    void processRun (float* l, float* r, uint32_t n)
    {
        bool stereoDrive[block];
        float modeFade[block];
        for (uint32_t i = 0; i < n; ++i)
        {
            stereoDrive[i] = true;
            modeFade[i] = 1.0f;
        }
        runAmpChannelsRun ({ model[0], drive[0], age[0] }, { model[1], drive[1], age[1] }, l, r, n, true,
                           stereoDrive, modeFade);
    }
};

struct EqPair
{
    FourBandEq eq[2];
    uint32_t updateCounter = 0;

    void prepare()
    {
        EqParams params;
        for (int k = EqParams::lowGain; k <= EqParams::highGain; ++k)
            params[k] = 6.0f;
        for (auto& e : eq)
        {
            e.prepare (rate);
            e.setTargets (params);
        }
    }

    void process (float& l, float& r)
    {
        // The engine steps the equalisers' parameter glide every 16 frames.
        if (++updateCounter == 16)
        {
            updateCounter = 0;
            eq[0].updateRamp();
            eq[1].updateRamp();
        }
        l = eq[0].process (l);
        r = eq[1].process (r);
    }
};

struct CabinetPair
{
    CabinetConvolver cabinet[2];

    void prepare()
    {
        for (auto& c : cabinet)
            c.prepare (rate);
        // As in the engine, the right channel's heavy steps come half a block after the left's.
        cabinet[1].staggerUnit = 32;
        cabinet[1].reset();
        cabinet[0].setRequestedVoice (2);
        cabinet[1].setRequestedVoice (5);
    }

    void process (float& l, float& r)
    {
        l = cabinet[0].processSample (l);
        r = cabinet[1].processSample (r);
    }
};

struct SpatialPair
{
    SpatialStereo spatial;

    void prepare()
    {
        spatial.prepare (rate);
        spatial.setOn (true);
    }

    void process (float& l, float& r) { spatial.process (l, r); }
};

// The convolvers as the block loop drives them: runs of up to maxRunFrames frames.
template <typename Step>
void inEngineRuns (uint32_t n, Step step)
{
    constexpr auto most = static_cast<uint32_t> (maxRunFrames);
    for (uint32_t k = 0; k < n; k += most)
        step (k, std::min (most, n - k));
}

struct CabinetPairRuns : CabinetPair
{
    void processRun (float* l, float* r, uint32_t n)
    {
        inEngineRuns (n, [&] (uint32_t k, uint32_t m) {
            cabinet[0].processRun (l + k, l + k, m);
            cabinet[1].processRun (r + k, r + k, m);
        });
    }
};

struct SpatialPairRuns : SpatialPair
{
    void processRun (float* l, float* r, uint32_t n)
    {
        inEngineRuns (n, [&] (uint32_t k, uint32_t m) { spatial.processRun (l + k, r + k, m); });
    }
};

struct OversamplingRoundTrip
{
    Oversampler4x oversampler[2];

    void prepare()
    {
        for (auto& o : oversampler)
            o.reset();
    }

    // A block at a time, as the models' loops use it.
    void processRun (float* l, float* r, uint32_t n)
    {
        std::vector<float>& q = scratch;
        const int count = static_cast<int> (n);
        oversampler[0].upsampleRun (l, q.data(), count);
        oversampler[0].downsampleRun (q.data(), l, count);
        oversampler[1].upsampleRun (r, q.data(), count);
        oversampler[1].downsampleRun (q.data(), r, count);
    }

    std::vector<float> scratch = std::vector<float> (4 * block);
};

// The same round trip as the models run it, built for the instruction set the engine picks on
// this processor.
struct OversamplingStereoRuns
{
    Oversampler4x oversampler[2];
    decltype (RoundTripKernels::stereo) roundTrip = nullptr;

    void prepare()
    {
        for (auto& o : oversampler)
            o.reset();
        roundTrip = kernelsFor<RoundTripKernels> (chosenInstructionSet()).stereo;
    }

    void processRun (float* l, float* r, uint32_t n) { roundTrip (oversampler[0], oversampler[1], l, r, n); }
};

// Stages the engine hands whole runs of frames to have processRun; the others go frame by frame.
template <typename S, typename = void>
struct TakesRuns : std::false_type
{
};
template <typename S>
struct TakesRuns<S, std::void_t<decltype (&S::processRun)>> : std::true_type
{
};

template <typename Stage>
void stage (benchmark::State& state)
{
    const StereoSignal input = makeGuitarSignal (signalFrames, rate);
    auto s = std::make_unique<Stage>(); // some stage records are too large for the stack
    s->prepare();

    size_t position = 0;
    std::vector<float> out (2 * block);
    auto runBlock = [&] {
        if (position + block > signalFrames)
            position = 0;
        float l[block];
        float r[block];
        for (uint32_t i = 0; i < block; ++i)
        {
            l[i] = input.left[position + i];
            r[i] = input.right[position + i];
        }
        if constexpr (TakesRuns<Stage>::value)
            s->processRun (l, r, block);
        else
            for (uint32_t i = 0; i < block; ++i)
                s->process (l[i], r[i]);
        for (uint32_t i = 0; i < block; ++i)
        {
            out[2 * i] = l[i];
            out[2 * i + 1] = r[i];
        }
        position += block;
    };

    // Past every switch, fade and pre-roll.
    for (int i = 0; i < 128; ++i)
        runBlock();

    const FrameCounters counters (block);
    for (auto _ : state)
    {
        runBlock();
        benchmark::ClobberMemory();
    }
    counters.report (state);
}

BENCHMARK (stage<BoosterPair>)->Name ("Stage/booster_sonic_morph")->Unit (benchmark::kMicrosecond);
BENCHMARK (stage<AmpPair>)->Name ("Stage/amplifier")->Unit (benchmark::kMicrosecond);
BENCHMARK (stage<EqPair>)->Name ("Stage/eq")->Unit (benchmark::kMicrosecond);
BENCHMARK (stage<CabinetPair>)->Name ("Stage/cabinet")->Unit (benchmark::kMicrosecond);
BENCHMARK (stage<SpatialPair>)->Name ("Stage/spatial_stereo")->Unit (benchmark::kMicrosecond);
BENCHMARK (stage<CabinetPairRuns>)->Name ("Stage/cabinet_runs")->Unit (benchmark::kMicrosecond);
BENCHMARK (stage<SpatialPairRuns>)->Name ("Stage/spatial_stereo_runs")->Unit (benchmark::kMicrosecond);
BENCHMARK (stage<OversamplingRoundTrip>)->Name ("Stage/oversampling_4x_round_trip")->Unit (benchmark::kMicrosecond);
BENCHMARK (stage<OversamplingStereoRuns>)
    ->Name ("Stage/oversampling_4x_round_trip_stereo_runs")
    ->Unit (benchmark::kMicrosecond);

} // namespace

} // namespace torvell::bench
