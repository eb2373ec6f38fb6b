#pragma once

// The sanitizers replace malloc and the lock functions themselves, so the hooks exist only in
// plain builds, and the suites that need them are compiled only there.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define TORVELL_AUDIO_THREAD_HOOKS 0
#else
#define TORVELL_AUDIO_THREAD_HOOKS 1
#endif

#include <cstddef>
#include <vector>

// Counts the calls a thread makes while it is marked as the audio thread: heap calls, locks,
// thread starts, sleeps, waits and file operations. The test executable replaces those entry
// points with thin forwards to glibc; the plug-in module is opened with dlopen and resolves the
// symbols through the executable first, so its calls (and the framework's inside it) land here.
namespace conformance
{

enum class CallKind
{
    allocation,  // malloc, calloc, realloc, the aligned forms, every operator new
    release,     // free, every operator delete
    mapping,     // mmap, munmap, mremap
    lock,        // mutex and reader-writer locks
    threadStart, // pthread_create
    sleep,       // nanosleep, usleep, sleep
    wait,        // condition variables, semaphores, joins, poll
    file         // opening, reading, writing and closing files, stdio output
};

// Locks are listed and judged one by one; every other kind must never reach the audio thread.
constexpr bool isForbidden (CallKind kind) { return kind != CallKind::lock; }

inline constexpr CallKind allCallKinds[] = { CallKind::allocation, CallKind::release, CallKind::mapping, CallKind::lock,
                                             CallKind::threadStart, CallKind::sleep, CallKind::wait, CallKind::file };

// One offending call, with the raw return addresses of the stack that made it, starting at the
// caller of the replaced function.
struct GuardedCall
{
    CallKind kind = CallKind::allocation;
    int depth = 0;
    void* frames[48] {};
};

// False when the build runs under a sanitizer, whose own allocator must not be shadowed.
bool audioThreadHooksInstalled();

// Marks the calling thread as the audio thread while it lives.
class AudioThreadScope
{
public:
    AudioThreadScope();
    ~AudioThreadScope();
    AudioThreadScope (const AudioThreadScope&) = delete;
    AudioThreadScope& operator= (const AudioThreadScope&) = delete;
};

// The calls seen since the last take; only the first few dozen keep their stacks.
struct GuardedCalls
{
    std::size_t seen = 0;
    std::vector<GuardedCall> kept;
};
GuardedCalls takeGuardedCalls();

namespace detail
{
// Called first by every replaced function; records the call if this thread is marked.
void noteGuardedCall (CallKind kind);

// Counts one call and returns the record to fill with its stack, or null once the kept ones are full.
GuardedCall* countGuardedCall();
} // namespace detail

} // namespace conformance
