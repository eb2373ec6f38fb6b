// Many instances in one thread, as a workstation runs one per track: 48 kHz, 64-frame blocks, every
// instance's block run in turn and the whole round timed with the thread's CPU clock. Instances whose
// convolution schedules ran in step would pile their heavy steps onto the same blocks; the figure is
// the heaviest position of the schedule against the median one.

#include "EngineRig.h"
#include "FrameCounters.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace torvell::bench
{

namespace
{

constexpr uint32_t block = 64;
// Every convolution schedule in the engine repeats within 2048 samples, 32 blocks of 64.
constexpr size_t positions = 2048 / block;
constexpr size_t cycles = 40;

double median (std::vector<double> v)
{
    const size_t k = v.size() / 2;
    std::nth_element (v.begin(), v.begin() + static_cast<long> (k), v.end());
    return v[k];
}

void manyInstances (benchmark::State& state, ChainSetting setting)
{
    const auto count = static_cast<size_t> (state.range (0));
    std::vector<std::unique_ptr<EngineRig>> rigs;
    for (size_t i = 0; i < count; ++i)
        rigs.push_back (std::make_unique<EngineRig> (setting));

    // CPU time of each round (every instance's block), by position in the schedule's cycle.
    std::vector<std::vector<double>> byPosition (positions, std::vector<double> (cycles));
    double total = 0.0;
    for (auto _ : state)
    {
        for (size_t c = 0; c < cycles; ++c)
            for (size_t p = 0; p < positions; ++p)
            {
                const double start = threadCpuNanoseconds();
                for (auto& rig : rigs)
                    rig->runBlock (block);
                const double spent = threadCpuNanoseconds() - start;
                byPosition[p][c] = spent;
                total += spent;
            }
    }

    // The median of each position over the cycles leaves what the schedules do and drops what
    // other programs did to single rounds.
    std::vector<double> typical (positions);
    for (size_t p = 0; p < positions; ++p)
        typical[p] = median (byPosition[p]);
    const double heaviest = *std::max_element (typical.begin(), typical.end());
    const double frames = static_cast<double> (state.iterations() * cycles * positions * block * count);
    state.counters["ns_per_frame_and_instance"] = total / frames;
    state.counters["round_median_us"] = median (typical) * 1.0e-3;
    state.counters["sched_heaviest_x_median"] = heaviest / median (typical);
}

const bool registered = [] {
    for (ChainSetting s : { ChainSetting::defaults, ChainSetting::everythingOn })
        benchmark::RegisterBenchmark ((std::string ("ManyInstances64/") + settingName (s)).c_str(), manyInstances, s)
            ->Arg (1)
            ->Arg (8)
            ->Arg (40)
            ->Iterations (1)
            ->Unit (benchmark::kMillisecond);
    return true;
}();

} // namespace

} // namespace torvell::bench
