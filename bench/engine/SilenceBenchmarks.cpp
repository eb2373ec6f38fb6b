// What a host's floating-point modes cost the engine: silence after a loud passage, with the
// caller's flush-to-zero and denormals-are-zero off against on, and the price of the engine
// setting them itself on each call.

#include "EngineRig.h"
#include "PairedTiming.h"
#include "isa/FloatingPointModes.h"

#include <benchmark/benchmark.h>

#include <string>

namespace torvell::bench
{

namespace
{

constexpr uint32_t silenceBlock = 512;

// Runs the rig with the given control word in force, then puts the caller's back.
template <typename Work>
void withControl (FloatingPointControl word, Work&& work)
{
    const FloatingPointControl callers = readFloatingPointControl();
    writeFloatingPointControl (word);
    work();
    writeFloatingPointControl (callers);
}

// Two seconds of the guitar signal and then ten of silence: long enough for every decaying tail
// of the chain to have fallen to where subnormal numbers start.
void playLoudPassageThenSilence (EngineRig& rig, FloatingPointControl word)
{
    withControl (word, [&] {
        for (uint32_t done = 0; done < 2 * 48000; done += silenceBlock)
            rig.runBlock (silenceBlock);
        for (uint32_t done = 0; done < 10 * 48000; done += silenceBlock)
            rig.runSilentBlock (silenceBlock);
    });
}

// ours_over_modes_on is the cost per frame of silence with the modes off in the calling thread
// over the cost with them on; 1.0 when the engine keeps subnormals out whatever its caller does.
void silenceWithModesOff (benchmark::State& state, ChainSetting setting)
{
    const FloatingPointControl modesOn = readFloatingPointControl() | flushSubnormalsBits;
    const FloatingPointControl modesOff = modesOn & ~flushSubnormalsBits;
    EngineRig off (setting);
    EngineRig on (setting);
    playLoudPassageThenSilence (off, modesOff);
    playLoudPassageThenSilence (on, modesOn);

    PairedTiming timing (silenceBlock);
    for (auto _ : state)
        timing.iteration (
            state, [&] { withControl (modesOff, [&] { off.runSilentBlock (silenceBlock); }); },
            [&] { withControl (modesOn, [&] { on.runSilentBlock (silenceBlock); }); });
    timing.report (state, "modes_on");
}

// The engine's own guard on its own, per call: one read of the control word when the caller
// already flushes subnormals, a read and two writes when it does not.
void flushScope (benchmark::State& state, bool callerFlushes)
{
    const FloatingPointControl caller = readFloatingPointControl() | flushSubnormalsBits;
    withControl (callerFlushes ? caller : caller & ~flushSubnormalsBits, [&] {
        for (auto _ : state)
        {
            const FlushSubnormalsScope scope;
            benchmark::ClobberMemory();
        }
    });
}

const bool registered = [] {
    for (ChainSetting s : { ChainSetting::defaults, ChainSetting::everythingOn })
        benchmark::RegisterBenchmark ((std::string ("SilenceAfterLoudPassage/modes_off_vs_on/") + settingName (s)).c_str(),
                                      silenceWithModesOff, s)
            ->UseManualTime()
            ->Unit (benchmark::kMicrosecond);
    benchmark::RegisterBenchmark ("FlushScope/caller_modes_off", flushScope, false);
    benchmark::RegisterBenchmark ("FlushScope/caller_modes_on", flushScope, true);
    return true;
}();

} // namespace

} // namespace torvell::bench
