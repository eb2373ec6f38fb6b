#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <ctime>

namespace torvell::bench
{

// CPU time of the calling thread in nanoseconds: time spent waiting for the processor while
// other programs run is not counted, which keeps figures usable on a busy machine.
inline double threadCpuNanoseconds()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double> (t.tv_sec) * 1.0e9 + static_cast<double> (t.tv_nsec);
}

// Measures the CPU time of a benchmark's timed loop and reports it per stereo frame:
// ns_per_frame is CPU time per stereo sample, realtime_x seconds of audio per CPU second.
class FrameCounters
{
public:
    explicit FrameCounters (double framesPerIteration, double rate = 48000.0)
        : frames (framesPerIteration), sampleRate (rate), start (threadCpuNanoseconds())
    {
    }

    void report (benchmark::State& state) const
    {
        const double cpu = threadCpuNanoseconds() - start;
        const double total = frames * static_cast<double> (state.iterations());
        state.counters["ns_per_frame"] = cpu / total;
        state.counters["realtime_x"] = total / sampleRate / (cpu * 1.0e-9);
    }

private:
    double frames;
    double sampleRate;
    double start;
};

} // namespace torvell::bench
