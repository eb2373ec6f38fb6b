#include "ProcessAlive.h"

#ifdef _WIN32
 #include <windows.h>
#else
 #include <cerrno>
 #include <csignal>
 #include <unistd.h>
#endif

#ifdef _WIN32
bool isProcessAlive (long long processId)
{
    if (processId <= 0 || processId > 0xffffffffLL)
        return false;
    auto* process = OpenProcess (SYNCHRONIZE, FALSE, static_cast<DWORD> (processId));
    if (process == nullptr)
        return GetLastError() == ERROR_ACCESS_DENIED;   // it exists, but belongs to someone else
    const bool running = WaitForSingleObject (process, 0) == WAIT_TIMEOUT;
    CloseHandle (process);
    return running;
}

long long currentProcessId() { return static_cast<long long> (GetCurrentProcessId()); }
#else
bool isProcessAlive (long long processId)
{
    if (processId <= 0 || processId > 0x7fffffffLL)
        return false;
    // Signal 0 only asks whether the process could be signalled; EPERM means it exists.
    return ::kill (static_cast<pid_t> (processId), 0) == 0 || errno == EPERM;
}

long long currentProcessId() { return static_cast<long long> (::getpid()); }
#endif
