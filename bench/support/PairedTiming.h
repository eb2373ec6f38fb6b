#pragma once

#include "FrameCounters.h"

#include <benchmark/benchmark.h>

#include <string>

namespace torvell::bench
{

// Times two implementations of the same job against each other in one benchmark: each iteration
// runs a chunk of ours, then the same chunk of the reference, each on the thread's CPU clock.
// Alternating keeps both under the same machine load, so their ratio holds even when the
// absolute figures drift. The iteration time reported is ours.
class PairedTiming
{
public:
    explicit PairedTiming (double framesPerChunk) : frames (framesPerChunk) {}

    template <typename Ours, typename Reference>
    void iteration (benchmark::State& state, Ours&& ours, Reference&& reference)
    {
        const double t0 = threadCpuNanoseconds();
        ours();
        const double t1 = threadCpuNanoseconds();
        reference();
        const double t2 = threadCpuNanoseconds();
        oursTotal += t1 - t0;
        referenceTotal += t2 - t1;
        state.SetIterationTime ((t1 - t0) * 1.0e-9);
    }

    void report (benchmark::State& state, const std::string& referenceName) const
    {
        const double total = frames * static_cast<double> (state.iterations());
        state.counters["ours_ns_per_frame"] = oursTotal / total;
        state.counters[referenceName + "_ns_per_frame"] = referenceTotal / total;
        state.counters["ours_over_" + referenceName] = oursTotal / referenceTotal;
    }

private:
    double frames;
    double oursTotal = 0.0;
    double referenceTotal = 0.0;
};

} // namespace torvell::bench
