#include "AudioThreadGuard.h"

#include <atomic>

namespace conformance
{
namespace
{

constexpr std::size_t keptCalls = 64;
GuardedCall kept[keptCalls];
std::atomic<std::size_t> seen { 0 };

thread_local int audioThreadDepth = 0;

} // namespace

AudioThreadScope::AudioThreadScope() { ++audioThreadDepth; }
AudioThreadScope::~AudioThreadScope() { --audioThreadDepth; }

bool audioThreadHooksInstalled() { return TORVELL_AUDIO_THREAD_HOOKS != 0; }

GuardedCalls takeGuardedCalls()
{
    const std::size_t n = seen.exchange (0);
    return { n, std::vector<GuardedCall> (kept, kept + (n < keptCalls ? n : keptCalls)) };
}

} // namespace conformance

#if TORVELL_AUDIO_THREAD_HOOKS

#include <execinfo.h>
#include <pthread.h>

#include <cerrno>
#include <cstdlib>

extern "C"
{
void* __libc_malloc (std::size_t);
void* __libc_calloc (std::size_t, std::size_t);
void* __libc_realloc (void*, std::size_t);
void* __libc_memalign (std::size_t, std::size_t);
void __libc_free (void*);
// glibc keeps its own lock entry points under these names, now only as versioned symbols.
int glibcMutexLock (pthread_mutex_t*);
int glibcReadLock (pthread_rwlock_t*);
int glibcWriteLock (pthread_rwlock_t*);
__asm__ (".symver glibcMutexLock, __pthread_mutex_lock@GLIBC_2.2.5");
__asm__ (".symver glibcReadLock, __pthread_rwlock_rdlock@GLIBC_2.2.5");
__asm__ (".symver glibcWriteLock, __pthread_rwlock_wrlock@GLIBC_2.2.5");
}

namespace conformance
{
namespace
{

thread_local bool insideHook = false;

void note (CallKind kind)
{
    if (audioThreadDepth == 0 || insideHook)
        return;
    insideHook = true;
    const std::size_t index = seen.fetch_add (1);
    if (index < keptCalls)
    {
        kept[index].kind = kind;
        kept[index].depth = backtrace (kept[index].frames, 48);
    }
    insideHook = false;
}

// backtrace loads the unwinder on its first use, which allocates; do that before any test runs.
[[maybe_unused]] const int unwinderLoaded = [] {
    void* frames[2];
    return backtrace (frames, 2);
}();

} // namespace
} // namespace conformance

using conformance::CallKind;
using conformance::note;

extern "C"
{

void* malloc (std::size_t size) noexcept
{
    note (CallKind::allocation);
    return __libc_malloc (size);
}

void* calloc (std::size_t count, std::size_t size) noexcept
{
    note (CallKind::allocation);
    return __libc_calloc (count, size);
}

void* realloc (void* block, std::size_t size) noexcept
{
    note (CallKind::allocation);
    return __libc_realloc (block, size);
}

void* memalign (std::size_t alignment, std::size_t size) noexcept
{
    note (CallKind::allocation);
    return __libc_memalign (alignment, size);
}

void* aligned_alloc (std::size_t alignment, std::size_t size) noexcept
{
    note (CallKind::allocation);
    return __libc_memalign (alignment, size);
}

int posix_memalign (void** result, std::size_t alignment, std::size_t size) noexcept
{
    note (CallKind::allocation);
    if (alignment < sizeof (void*) || (alignment & (alignment - 1)) != 0)
        return EINVAL;
    void* block = __libc_memalign (alignment, size);
    if (block == nullptr)
        return ENOMEM;
    *result = block;
    return 0;
}

void free (void* block) noexcept
{
    if (block != nullptr)
        note (CallKind::release);
    __libc_free (block);
}

int pthread_mutex_lock (pthread_mutex_t* mutex) noexcept
{
    note (CallKind::lock);
    return glibcMutexLock (mutex);
}

int pthread_rwlock_rdlock (pthread_rwlock_t* lock) noexcept
{
    note (CallKind::lock);
    return glibcReadLock (lock);
}

int pthread_rwlock_wrlock (pthread_rwlock_t* lock) noexcept
{
    note (CallKind::lock);
    return glibcWriteLock (lock);
}

} // extern "C"

#endif
