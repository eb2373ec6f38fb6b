// Replacements for every heap entry point: each notes the call, then forwards to glibc's own.
#include "AudioThreadGuard.h"

#if TORVELL_AUDIO_THREAD_HOOKS

#include <dlfcn.h>
#include <sys/mman.h>

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <new>

// glibc's internal names for its allocator. Calling these instead of malloc or free keeps the
// replacements below from calling themselves without end.
extern "C"
{
void* __libc_malloc (std::size_t);
void* __libc_calloc (std::size_t, std::size_t);
void* __libc_realloc (void*, std::size_t);
void* __libc_memalign (std::size_t, std::size_t);
void __libc_free (void*);
}

using conformance::CallKind;
using conformance::detail::noteGuardedCall;

namespace
{

// Reports failure as null instead of throwing, so the throwing and the nothrow aligned operators
// can share it.
void* allocateAligned (std::size_t size, std::align_val_t alignment) noexcept
{
    noteGuardedCall (CallKind::allocation);
    // operator new must give a non-null pointer even for zero bytes, so a zero size becomes 1 and
    // null can only mean failure.
    return __libc_memalign (static_cast<std::size_t> (alignment), size > 0 ? size : 1);
}

void* allocateOrThrow (std::size_t size)
{
    noteGuardedCall (CallKind::allocation);
    if (void* block = __libc_malloc (size > 0 ? size : 1))
        return block;
    throw std::bad_alloc();
}

void release (void* block) noexcept
{
    // Freeing null does nothing, so it is not noted as a release.
    if (block != nullptr)
        noteGuardedCall (CallKind::release);
    __libc_free (block);
}

// mmap and its kin are not reached through malloc (glibc calls them internally), so they need
// the real entry points, found once.
template <typename Function>
Function nextDefinition (const char* name)
{
    // RTLD_NEXT searches only the objects loaded after this one, so the lookup finds the C
    // library's function and not the replacement of the same name below.
    return reinterpret_cast<Function> (dlsym (RTLD_NEXT, name));
}

} // namespace

// C linkage keeps the names unmangled, so calls by these names can bind here.
extern "C"
{

void* malloc (std::size_t size) noexcept
{
    noteGuardedCall (CallKind::allocation);
    return __libc_malloc (size);
}

void* calloc (std::size_t count, std::size_t size) noexcept
{
    noteGuardedCall (CallKind::allocation);
    return __libc_calloc (count, size);
}

// Noted as one allocation whatever the arguments, even when the block shrinks or stays in place.
void* realloc (void* block, std::size_t size) noexcept
{
    noteGuardedCall (CallKind::allocation);
    return __libc_realloc (block, size);
}

void* memalign (std::size_t alignment, std::size_t size) noexcept
{
    noteGuardedCall (CallKind::allocation);
    return __libc_memalign (alignment, size);
}

void* aligned_alloc (std::size_t alignment, std::size_t size) noexcept
{
    noteGuardedCall (CallKind::allocation);
    return __libc_memalign (alignment, size);
}

int posix_memalign (void** result, std::size_t alignment, std::size_t size) noexcept
{
    // Noted before the alignment check, so a refused request counts as well.
    noteGuardedCall (CallKind::allocation);
    // The alignment must be a power of two no smaller than a pointer: 16 & 15 is 0 and passes,
    // while 24 & 23 is 16 and is refused.
    if (alignment < sizeof (void*) || (alignment & (alignment - 1)) != 0)
        return EINVAL;
    void* block = __libc_memalign (alignment, size);
    // Errors come back as the return value, and the caller's pointer is left untouched on failure.
    if (block == nullptr)
        return ENOMEM;
    *result = block;
    return 0;
}

void free (void* block) noexcept { release (block); }

void* mmap (void* address, std::size_t length, int protection, int flags, int fd, off_t offset) noexcept
{
    // The static is set on the first call only, and C++ makes that safe when several threads
    // arrive together. The lookup comes before the note.
    static const auto real = nextDefinition<void* (*) (void*, std::size_t, int, int, int, off_t)> ("mmap");
    noteGuardedCall (CallKind::mapping);
    return real (address, length, protection, flags, fd, offset);
}

void* mmap64 (void* address, std::size_t length, int protection, int flags, int fd, off_t offset) noexcept
{
    // Goes through the replacement above, which does the noting, so one call is counted once.
    return mmap (address, length, protection, flags, fd, offset);
}

int munmap (void* address, std::size_t length) noexcept
{
    static const auto real = nextDefinition<int (*) (void*, std::size_t)> ("munmap");
    noteGuardedCall (CallKind::mapping);
    return real (address, length);
}

void* mremap (void* address, std::size_t oldLength, std::size_t newLength, int flags, ...) noexcept
{
    static const auto real = nextDefinition<void* (*) (void*, std::size_t, std::size_t, int, void*)> ("mremap");
    noteGuardedCall (CallKind::mapping);
    va_list rest;
    va_start (rest, flags);
    // The fifth argument is read only when MREMAP_FIXED says it was passed, because reading a
    // variadic argument that is not there is undefined. Otherwise null is forwarded.
    void* newAddress = (flags & MREMAP_FIXED) != 0 ? va_arg (rest, void*) : nullptr;
    va_end (rest);
    return real (address, oldLength, newLength, flags, newAddress);
}

} // extern "C"

// Every form of the C++ operators, so a module that binds them directly is seen as well.
// GCC cannot see that these new and delete forms pair up through malloc and free.
#if defined(__GNUC__) && ! defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

// The array form calls the helper directly and not the single form; either way the helper makes
// one note and throws on failure.
void* operator new (std::size_t size) { return allocateOrThrow (size); }
void* operator new[] (std::size_t size) { return allocateOrThrow (size); }
// Calls the malloc replacement above, which notes the allocation, so nothing is noted here. A null
// result goes straight back to the caller.
void* operator new (std::size_t size, const std::nothrow_t&) noexcept { return malloc (size > 0 ? size : 1); }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { return malloc (size > 0 ? size : 1); }

void* operator new (std::size_t size, std::align_val_t alignment)
{
    // The helper has already noted the call; this form only turns its null into the exception.
    if (void* block = allocateAligned (size, alignment))
        return block;
    throw std::bad_alloc();
}

void* operator new[] (std::size_t size, std::align_val_t alignment) { return operator new (size, alignment); }
void* operator new (std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept { return allocateAligned (size, alignment); }
void* operator new[] (std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept { return allocateAligned (size, alignment); }

// All the delete forms end in the same release. The size and alignment arguments can be ignored
// because glibc's free accepts blocks from both malloc and memalign.
void operator delete (void* block) noexcept { release (block); }
void operator delete[] (void* block) noexcept { release (block); }
void operator delete (void* block, std::size_t) noexcept { release (block); }
void operator delete[] (void* block, std::size_t) noexcept { release (block); }
void operator delete (void* block, const std::nothrow_t&) noexcept { release (block); }
void operator delete[] (void* block, const std::nothrow_t&) noexcept { release (block); }
void operator delete (void* block, std::align_val_t) noexcept { release (block); }
void operator delete[] (void* block, std::align_val_t) noexcept { release (block); }
void operator delete (void* block, std::size_t, std::align_val_t) noexcept { release (block); }
void operator delete[] (void* block, std::size_t, std::align_val_t) noexcept { release (block); }
void operator delete (void* block, std::align_val_t, const std::nothrow_t&) noexcept { release (block); }
void operator delete[] (void* block, std::align_val_t, const std::nothrow_t&) noexcept { release (block); }

#if defined(__GNUC__) && ! defined(__clang__)
#pragma GCC diagnostic pop
#endif

#endif
