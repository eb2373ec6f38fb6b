/*
 * Reads wall time, thread CPU time and process page faults at construction; each getter reads its
 * source again and subtracts, so one clock can be queried repeatedly while it runs.
 */
#include "PhaseClock.h"

#include "FrameCounters.h"

#include <chrono>

#include <sys/resource.h>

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

double processPageFaults()
{
    rusage usage {};
    getrusage (RUSAGE_SELF, &usage);
    return static_cast<double> (usage.ru_minflt);
}
} // namespace

// Members initialise in declaration order, wall first, so the cost of taking the other two
// starting readings counts towards the wall time.
PhaseClock::PhaseClock() : wallStart (wallNanoseconds()), cpuStart (threadCpuNanoseconds()), faultsStart (processPageFaults()) {}

double PhaseClock::wallMs() const { return (wallNanoseconds() - wallStart) * 1.0e-6; }

double PhaseClock::cpuMs() const { return (threadCpuNanoseconds() - cpuStart) * 1.0e-6; }

double PhaseClock::pageFaults() const { return processPageFaults() - faultsStart; }

} // namespace torvell::bench
