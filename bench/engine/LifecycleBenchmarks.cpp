// What the message thread pays to create and reset an engine, what a cabinet voice switch costs
// the audio thread, and how large the one engine allocation is.

#include "EngineRig.h"
#include "FrameCounters.h"

#include "Engine.h"
#include "EngineInstance.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>

namespace torvell::bench
{

namespace
{

// Decodes and transforms the eight voices for each cabinet and the spatial spectra.
void instantiate (benchmark::State& state)
{
    const LV2_Descriptor* d = engineDescriptor();
    for (auto _ : state)
    {
        LV2_Handle h = d->instantiate (d, 48000.0, nullptr, nullptr);
        state.PauseTiming();
        d->cleanup (h);
        state.ResumeTiming();
    }
}

// The two heavy parts of instantiate on their own: one cabinet's bank (eight voices decoded and
// transformed) and the spatial stage's response spectra.
template <typename Record>
void prepareRecord (benchmark::State& state)
{
    auto record = std::make_unique<Record>();
    for (auto _ : state)
    {
        record->prepare (48000.0);
        benchmark::ClobberMemory();
    }
}

void activate (benchmark::State& state)
{
    EngineRig rig (ChainSetting::everythingOn);
    const LV2_Descriptor* d = engineDescriptor();
    for (auto _ : state)
    {
        d->activate (rig.handle());
        benchmark::ClobberMemory();
    }
}

// One iteration runs the same stretch of 32-frame blocks twice, first with the voices unchanged
// and then right after both cabinets were given new voices, long enough for the switch to wait
// out its preparation and finish its cross-fade. Blocks are timed on the thread's CPU clock; the
// iteration time is the stretch with the switch, and extra_us is what the switch added to it.
void voiceSwitch (benchmark::State& state)
{
    constexpr uint32_t block = 32;
    constexpr int blocks = 160; // 5120 frames; a switch takes 2046 + 1440 at 48 kHz

    EngineRig rig (ChainSetting::everythingOn);
    float voice = rig.control (portSpeakerVoiceL);
    double steadyTotal = 0.0, switchTotal = 0.0, steadyWorst = 0.0, switchWorst = 0.0;

    auto runStretch = [&] (double& worst) {
        double total = 0.0;
        for (int b = 0; b < blocks; ++b)
        {
            const double start = threadCpuNanoseconds();
            rig.runBlock (block);
            const double t = (threadCpuNanoseconds() - start) * 1.0e-3;
            total += t;
            worst = std::max (worst, t);
        }
        return total;
    };

    for (auto _ : state)
    {
        steadyTotal += runStretch (steadyWorst);
        voice = voice >= 7.0f ? 0.0f : voice + 1.0f;
        rig.control (portSpeakerVoiceL) = voice;
        rig.control (portSpeakerVoiceR) = 7.0f - voice;
        const double t = runStretch (switchWorst);
        switchTotal += t;
        state.SetIterationTime (t * 1.0e-6);
    }

    const auto n = static_cast<double> (state.iterations());
    state.counters["steady_us"] = steadyTotal / n;
    state.counters["switch_us"] = switchTotal / n;
    state.counters["extra_us"] = (switchTotal - steadyTotal) / n;
    state.counters["worst_steady_block_us"] = steadyWorst;
    state.counters["worst_switch_block_us"] = switchWorst;
}

// Reports the size of the single allocation an instance is, as a counter.
void instanceSize (benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize (sizeof (EngineInstance));
    using benchmark::Counter;
    state.counters["EngineInstance_bytes"] = Counter (sizeof (EngineInstance), Counter::kDefaults, Counter::kIs1024);
    state.counters["SpatialStereo_bytes"] = Counter (sizeof (SpatialStereo), Counter::kDefaults, Counter::kIs1024);
    state.counters["BoosterStage_bytes"] = Counter (sizeof (BoosterStage), Counter::kDefaults, Counter::kIs1024);
    state.counters["ChannelStrip_bytes"] = Counter (sizeof (ChannelStrip), Counter::kDefaults, Counter::kIs1024);
    state.counters["CabinetConvolver_bytes"] = Counter (sizeof (CabinetConvolver), Counter::kDefaults, Counter::kIs1024);
}

BENCHMARK (instantiate)->Name ("Lifecycle/instantiate")->Unit (benchmark::kMillisecond);
BENCHMARK (prepareRecord<CabinetConvolver>)->Name ("Lifecycle/cabinet_prepare")->Unit (benchmark::kMicrosecond);
BENCHMARK (prepareRecord<SpatialStereo>)->Name ("Lifecycle/spatial_prepare")->Unit (benchmark::kMicrosecond);
BENCHMARK (activate)->Name ("Lifecycle/activate")->Unit (benchmark::kMicrosecond);
BENCHMARK (voiceSwitch)->Name ("Lifecycle/voice_switch")->UseManualTime()->Unit (benchmark::kMicrosecond);
BENCHMARK (instanceSize)->Name ("Lifecycle/sizeof_EngineInstance")->Iterations (1);

const bool sizeNoted = [] {
    benchmark::AddCustomContext ("sizeof(EngineInstance)", std::to_string (sizeof (EngineInstance)) + " bytes");
    return true;
}();

} // namespace

} // namespace torvell::bench
