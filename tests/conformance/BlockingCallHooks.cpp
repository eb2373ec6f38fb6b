// Replacements for the entry points that can block or reach the file system: locks, thread
// starts, sleeps, waits and file and stdio operations. Each notes the call, then forwards to the
// next definition (glibc's), found once.
#include "AudioThreadGuard.h"

#if TORVELL_AUDIO_THREAD_HOOKS

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <semaphore.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <ctime>

using conformance::CallKind;
using conformance::detail::noteGuardedCall;

namespace
{

// RTLD_NEXT searches the objects after this one in the look-up order, so the result is not the
// replacement itself, which would then call itself without end. Function must be the exact pointer
// type, since the cast checks nothing.
template <typename Function>
Function nextDefinition (const char* name)
{
    return reinterpret_cast<Function> (dlsym (RTLD_NEXT, name));
}

// open's mode argument exists only when a file may be created.
mode_t modeArgument (int flags, va_list rest)
{
    return (flags & (O_CREAT | O_TMPFILE)) != 0 ? static_cast<mode_t> (va_arg (rest, unsigned)) : 0;
}

} // namespace

// Forwards a call after noting it: KIND, the function's name, its type, then the arguments.
#define TORVELL_FORWARD(kind, name, type, ...)                                  \
    static const auto real = nextDefinition<type> (#name);                     \
    noteGuardedCall (CallKind::kind);                                          \
    return real (__VA_ARGS__)

// C linkage gives the replacements the plain names that callers and the dynamic loader look up.
extern "C"
{

// glibc's own lock entry points, bound by version because glibc only exports them that way now.
int glibcMutexLock (pthread_mutex_t*);
int glibcReadLock (pthread_rwlock_t*);
int glibcWriteLock (pthread_rwlock_t*);
// These bindings let the three lock hooks below call glibc directly, with no dlsym look-up and no
// guarded static on the way. GLIBC_2.2.5 is the base version of the x86-64 library, so another
// architecture needs its own version here.
__asm__ (".symver glibcMutexLock, __pthread_mutex_lock@GLIBC_2.2.5");
__asm__ (".symver glibcReadLock, __pthread_rwlock_rdlock@GLIBC_2.2.5");
__asm__ (".symver glibcWriteLock, __pthread_rwlock_wrlock@GLIBC_2.2.5");

// The lock is noted before it is taken, so a free mutex counts as much as a contended one. The
// noexcept agrees with glibc's own declaration.
int pthread_mutex_lock (pthread_mutex_t* mutex) noexcept
{
    noteGuardedCall (CallKind::lock);
    return glibcMutexLock (mutex);
}

int pthread_rwlock_rdlock (pthread_rwlock_t* lock) noexcept
{
    noteGuardedCall (CallKind::lock);
    return glibcReadLock (lock);
}

int pthread_rwlock_wrlock (pthread_rwlock_t* lock) noexcept
{
    noteGuardedCall (CallKind::lock);
    return glibcWriteLock (lock);
}

// Uses the macro, so the first call looks up the real function before noting anything, and later
// calls reuse the static pointer.
int pthread_spin_lock (pthread_spinlock_t* lock) noexcept
{
    TORVELL_FORWARD (lock, pthread_spin_lock, int (*) (pthread_spinlock_t*), lock);
}

// Noted on the thread that starts another. The new thread begins unmarked, because the depth kept
// by AudioThreadScope is thread-local.
int pthread_create (pthread_t* thread, const pthread_attr_t* attributes, void* (*start) (void*), void* argument) noexcept
{
    TORVELL_FORWARD (threadStart, pthread_create, int (*) (pthread_t*, const pthread_attr_t*, void* (*) (void*), void*),
                     thread, attributes, start, argument);
}

// Not noexcept, unlike the lock functions: this is a cancellation point, and glibc cancels a
// thread by unwinding its stack through such calls.
int nanosleep (const timespec* duration, timespec* remaining)
{
    TORVELL_FORWARD (sleep, nanosleep, int (*) (const timespec*, timespec*), duration, remaining);
}

int clock_nanosleep (clockid_t clock, int flags, const timespec* duration, timespec* remaining)
{
    TORVELL_FORWARD (sleep, clock_nanosleep, int (*) (clockid_t, int, const timespec*, timespec*), clock, flags, duration, remaining);
}

int usleep (useconds_t microseconds) { TORVELL_FORWARD (sleep, usleep, int (*) (useconds_t), microseconds); }
unsigned sleep (unsigned seconds) { TORVELL_FORWARD (sleep, sleep, unsigned (*) (unsigned), seconds); }

int pthread_cond_wait (pthread_cond_t* condition, pthread_mutex_t* mutex)
{
    TORVELL_FORWARD (wait, pthread_cond_wait, int (*) (pthread_cond_t*, pthread_mutex_t*), condition, mutex);
}

int pthread_cond_timedwait (pthread_cond_t* condition, pthread_mutex_t* mutex, const timespec* until)
{
    TORVELL_FORWARD (wait, pthread_cond_timedwait, int (*) (pthread_cond_t*, pthread_mutex_t*, const timespec*),
                     condition, mutex, until);
}

// A timed wait against a chosen clock. libstdc++ can use it for steady_clock, so replacing only
// the timed wait above would leave such waits uncounted.
int pthread_cond_clockwait (pthread_cond_t* condition, pthread_mutex_t* mutex, clockid_t clock, const timespec* until)
{
    TORVELL_FORWARD (wait, pthread_cond_clockwait, int (*) (pthread_cond_t*, pthread_mutex_t*, clockid_t, const timespec*),
                     condition, mutex, clock, until);
}

int pthread_join (pthread_t thread, void** result) { TORVELL_FORWARD (wait, pthread_join, int (*) (pthread_t, void**), thread, result); }
int sem_wait (sem_t* semaphore) { TORVELL_FORWARD (wait, sem_wait, int (*) (sem_t*), semaphore); }
int sem_timedwait (sem_t* semaphore, const timespec* until)
{
    TORVELL_FORWARD (wait, sem_timedwait, int (*) (sem_t*, const timespec*), semaphore, until);
}
// Judged by entry point, so a poll with timeout 0, which returns at once, is a wait too.
int poll (pollfd* fds, nfds_t count, int timeout) { TORVELL_FORWARD (wait, poll, int (*) (pollfd*, nfds_t, int), fds, count, timeout); }

int open (const char* path, int flags, ...)
{
    va_list rest;
    va_start (rest, flags);
    const mode_t mode = modeArgument (flags, rest);
    va_end (rest);
    // The forwarded type keeps the ellipsis because the real open takes the mode as a variadic
    // argument; it ignores the mode when the flags create nothing.
    TORVELL_FORWARD (file, open, int (*) (const char*, int, ...), path, flags, mode);
}

// A separate symbol, which code built for 64-bit file offsets can call in place of open.
int open64 (const char* path, int flags, ...)
{
    va_list rest;
    va_start (rest, flags);
    const mode_t mode = modeArgument (flags, rest);
    va_end (rest);
    TORVELL_FORWARD (file, open64, int (*) (const char*, int, ...), path, flags, mode);
}

int openat (int folder, const char* path, int flags, ...)
{
    va_list rest;
    va_start (rest, flags);
    const mode_t mode = modeArgument (flags, rest);
    va_end (rest);
    TORVELL_FORWARD (file, openat, int (*) (int, const char*, int, ...), folder, path, flags, mode);
}

int close (int fd) { TORVELL_FORWARD (file, close, int (*) (int), fd); }
// The note comes before the forward, so the caller finds errno as the real read left it.
ssize_t read (int fd, void* into, size_t size) { TORVELL_FORWARD (file, read, ssize_t (*) (int, void*, size_t), fd, into, size); }
ssize_t write (int fd, const void* from, size_t size)
{
    TORVELL_FORWARD (file, write, ssize_t (*) (int, const void*, size_t), fd, from, size);
}
ssize_t writev (int fd, const iovec* parts, int count)
{
    TORVELL_FORWARD (file, writev, ssize_t (*) (int, const iovec*, int), fd, parts, count);
}

FILE* fopen (const char* path, const char* mode) { TORVELL_FORWARD (file, fopen, FILE* (*) (const char*, const char*), path, mode); }
FILE* fopen64 (const char* path, const char* mode) { TORVELL_FORWARD (file, fopen64, FILE* (*) (const char*, const char*), path, mode); }
int fclose (FILE* stream) { TORVELL_FORWARD (file, fclose, int (*) (FILE*), stream); }
size_t fwrite (const void* from, size_t size, size_t count, FILE* stream)
{
    TORVELL_FORWARD (file, fwrite, size_t (*) (const void*, size_t, size_t, FILE*), from, size, count, stream);
}
size_t fread (void* into, size_t size, size_t count, FILE* stream)
{
    TORVELL_FORWARD (file, fread, size_t (*) (void*, size_t, size_t, FILE*), into, size, count, stream);
}
int fputs (const char* text, FILE* stream) { TORVELL_FORWARD (file, fputs, int (*) (const char*, FILE*), text, stream); }
int puts (const char* text) { TORVELL_FORWARD (file, puts, int (*) (const char*), text); }
// A null stream flushes all open output streams and still counts as one call.
int fflush (FILE* stream) { TORVELL_FORWARD (file, fflush, int (*) (FILE*), stream); }

int vfprintf (FILE* stream, const char* format, va_list arguments)
{
    TORVELL_FORWARD (file, vfprintf, int (*) (FILE*, const char*, va_list), stream, format, arguments);
}

int fprintf (FILE* stream, const char* format, ...)
{
    va_list arguments;
    va_start (arguments, format);
    // Variadic arguments cannot be handed to another variadic function, so they go to the vfprintf
    // above as a va_list. The note is made there, once per call.
    const int written = vfprintf (stream, format, arguments);
    va_end (arguments);
    return written;
}

int printf (const char* format, ...)
{
    va_list arguments;
    va_start (arguments, format);
    // Goes the same way with stdout; a negative result for a failed write is passed back
    // unchanged.
    const int written = vfprintf (stdout, format, arguments);
    va_end (arguments);
    return written;
}

} // extern "C"

#undef TORVELL_FORWARD

#endif
