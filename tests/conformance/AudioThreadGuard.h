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

// Counts heap and lock calls made on a thread while it is marked as the audio thread. The test
// executable replaces malloc, free and the pthread lock entry points with thin forwards to glibc;
// the plug-in module is opened with dlopen and resolves those symbols through the executable
// first, so its calls land here too.
namespace conformance
{

enum class CallKind
{
    allocation,
    release,
    lock
};

// One offending call, with the raw return addresses of the stack that made it.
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

} // namespace conformance
