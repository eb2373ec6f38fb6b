// The whole engine through its descriptor, at 48 kHz stereo, per setting and block size.

#include "EngineRig.h"
#include "FrameCounters.h"

#include <benchmark/benchmark.h>

#include <string>

namespace torvell::bench
{

namespace
{

void chain (benchmark::State& state, ChainSetting setting, uint32_t block)
{
    // Built once outside the loop, so its setup is not timed and the iterations share one rig.
    EngineRig rig (setting);
    const FrameCounters counters (block);
    for (auto _ : state)
    {
        // The memory clobber after it keeps the compiler from dropping stores nobody reads.
        rig.runBlock (block);
        benchmark::ClobberMemory();
    }
    counters.report (state);
}

// Runs during static initialisation and registers nine cases, three settings by three block sizes;
// the bool only gives the lambda a place to run.
const bool registered = [] {
    for (ChainSetting s : { ChainSetting::defaults, ChainSetting::everythingOn, ChainSetting::bypassed })
        for (uint32_t block : { 32u, 128u, 512u })
            benchmark::RegisterBenchmark ((std::string ("Chain/") + settingName (s) + "/" + std::to_string (block)).c_str(),
                                          chain, s, block)
                ->Unit (benchmark::kMicrosecond);
    return true;
}();

} // namespace

} // namespace torvell::bench
