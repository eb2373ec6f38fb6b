#pragma once

namespace torvell::bench
{

// Wall and CPU time of one phase of work on the calling thread, in milliseconds.
class PhaseClock
{
public:
    PhaseClock();
    double wallMs() const;
    double cpuMs() const;

private:
    double wallStart;
    double cpuStart;
};

} // namespace torvell::bench
