/*
 * Keeps the wall and thread CPU readings taken at construction and subtracts them from fresh ones
 * on each query, so one clock can be read repeatedly while it runs.
 */
#include "PhaseClock.h"

#include "FrameCounters.h"

#include <chrono>

namespace torvell::bench
{

namespace
{
double wallNanoseconds()
{
    return static_cast<double> (std::chrono::duration_cast<std::chrono::nanoseconds> (
                                    std::chrono::steady_clock::now().time_since_epoch())
                                    .count());
}
} // namespace

PhaseClock::PhaseClock() : wallStart (wallNanoseconds()), cpuStart (threadCpuNanoseconds()) {}

// 2,500,000 ns elapsed gives 2.5 ms.
double PhaseClock::wallMs() const { return (wallNanoseconds() - wallStart) * 1.0e-6; }

double PhaseClock::cpuMs() const { return (threadCpuNanoseconds() - cpuStart) * 1.0e-6; }

} // namespace torvell::bench
