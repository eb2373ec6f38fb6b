#include "StopRequests.h"

#include <atomic>

namespace
{
std::atomic<bool> stopRequested { false };
} // namespace

bool stopWasRequested() { return stopRequested.load(); }

#if defined(__linux__)
 #include <csignal>
 #include <initializer_list>

namespace
{
void requestStop (int) { stopRequested.store (true); }
} // namespace

void catchStopRequests()
{
    for (const int stopSignal : { SIGTERM, SIGINT, SIGHUP })
        std::signal (stopSignal, requestStop);
}
#else
// Windows asks a program to close through its windows (WM_CLOSE), which the window handles.
void catchStopRequests() {}
#endif
