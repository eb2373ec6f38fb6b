// Block-to-block spread of the full chain at 32-frame blocks over 10 s of audio: the worst and
// 99th-percentile block against the mean. Each run call is timed on its own, with a steady clock
// (what the host's deadline sees, including time lost to other programs) and with the thread's
// CPU clock (the engine's own work, free of preemption on a shared machine).

#include "EngineRig.h"
#include "FrameCounters.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace torvell::bench
{

namespace
{

constexpr uint32_t block = 32;
// Every convolution schedule in the engine repeats within 2048 samples, 64 blocks of 32.
constexpr size_t phases = 64;
constexpr size_t cycles = 235; // 15040 blocks, 10.03 s at 48 kHz

double percentile (std::vector<double> v, double p)
{
    const auto k = static_cast<size_t> (p * static_cast<double> (v.size() - 1) + 0.5);
    std::nth_element (v.begin(), v.begin() + static_cast<long> (k), v.end());
    return v[k];
}

double mean (const std::vector<double>& v)
{
    double total = 0.0;
    for (double x : v)
        total += x;
    return total / static_cast<double> (v.size());
}

// The heaviest block the engine's own schedule makes, against the typical block: the worst of the
// per-phase medians over their mean. A block made heavy by the schedule is heavy in every cycle,
// while one hit by an interrupt or by caches another program flushed is an outlier in its phase.
double scheduledWorstOverTypical (const std::vector<double>& t)
{
    double worst = 0.0, sum = 0.0;
    std::vector<double> samePhase (cycles);
    for (size_t p = 0; p < phases; ++p)
    {
        for (size_t c = 0; c < cycles; ++c)
            samePhase[c] = t[c * phases + p];
        const double median = percentile (samePhase, 0.5);
        worst = std::max (worst, median);
        sum += median;
    }
    return worst / (sum / static_cast<double> (phases));
}

void reportSpread (benchmark::State& state, const std::string& prefix, const std::vector<double>& micros)
{
    const double m = mean (micros);
    const double p99 = percentile (micros, 0.99);
    const double worst = *std::max_element (micros.begin(), micros.end());
    state.counters[prefix + "mean_us"] = m;
    state.counters[prefix + "p99_us"] = p99;
    state.counters[prefix + "worst_us"] = worst;
    state.counters[prefix + "p99_x_mean"] = p99 / m;
    state.counters[prefix + "worst_x_mean"] = worst / m;
}

void blockSpikes (benchmark::State& state, ChainSetting setting)
{
    EngineRig rig (setting);
    std::vector<double> wall (phases * cycles);
    std::vector<double> cpu (phases * cycles);
    using Clock = std::chrono::steady_clock;

    for (auto _ : state)
    {
        for (size_t b = 0; b < wall.size(); ++b)
        {
            const double cpuStart = threadCpuNanoseconds();
            const auto start = Clock::now();
            rig.runBlock (block);
            const auto stop = Clock::now();
            cpu[b] = (threadCpuNanoseconds() - cpuStart) * 1.0e-3;
            wall[b] = std::chrono::duration<double, std::micro> (stop - start).count();
        }
        state.SetIterationTime (mean (wall) * static_cast<double> (wall.size()) * 1.0e-6);
    }

    reportSpread (state, "", wall);
    reportSpread (state, "cpu_", cpu);
    state.counters["cpu_sched_worst_x_typical"] = scheduledWorstOverTypical (cpu);
}

const bool registered = [] {
    for (ChainSetting s : { ChainSetting::defaults, ChainSetting::everythingOn })
        benchmark::RegisterBenchmark ((std::string ("BlockSpikes32/") + settingName (s)).c_str(), blockSpikes, s)
            ->Iterations (1)
            ->UseManualTime()
            ->Unit (benchmark::kMillisecond);
    return true;
}();

} // namespace

} // namespace torvell::bench
