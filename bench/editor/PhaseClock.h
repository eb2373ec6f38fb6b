#pragma once

namespace torvell::bench
{

// Wall and CPU time of one phase of work on the calling thread, in milliseconds, and the pages
// the whole process touched for the first time meanwhile (minor page faults, helper threads too).
class PhaseClock
{
public:
    PhaseClock();
    double wallMs() const;
    double cpuMs() const;
    double pageFaults() const;

private:
    double wallStart;
    double cpuStart;
    double faultsStart;
};

} // namespace torvell::bench
