#include "AudioThreadGuard.h"

#include <atomic>

#if TORVELL_AUDIO_THREAD_HOOKS
#include <execinfo.h>
#endif

namespace conformance
{
namespace
{

constexpr std::size_t keptCalls = 64;
GuardedCall kept[keptCalls];
std::atomic<std::size_t> seen { 0 };

thread_local int audioThreadDepth = 0;

#if TORVELL_AUDIO_THREAD_HOOKS
thread_local bool insideHook = false;

// backtrace loads the unwinder on its first use, which allocates; do that before any test runs.
[[maybe_unused]] const int unwinderLoaded = [] {
    void* frames[2];
    return backtrace (frames, 2);
}();
#endif

} // namespace

AudioThreadScope::AudioThreadScope() { ++audioThreadDepth; }
AudioThreadScope::~AudioThreadScope() { --audioThreadDepth; }

bool audioThreadHooksInstalled() { return TORVELL_AUDIO_THREAD_HOOKS != 0; }

GuardedCalls takeGuardedCalls()
{
    const std::size_t n = seen.exchange (0);
    return { n, std::vector<GuardedCall> (kept, kept + (n < keptCalls ? n : keptCalls)) };
}

namespace detail
{

// Never inlined, so the two innermost frames are always this function and the replaced one.
[[gnu::noinline]] void noteGuardedCall (CallKind kind)
{
#if TORVELL_AUDIO_THREAD_HOOKS
    if (audioThreadDepth == 0 || insideHook)
        return;
    insideHook = true;
    const std::size_t index = seen.fetch_add (1);
    if (index < keptCalls)
    {
        void* frames[50];
        const int depth = backtrace (frames, 50) - 2;
        kept[index].kind = kind;
        kept[index].depth = depth > 0 ? depth : 0;
        for (int i = 0; i < kept[index].depth; ++i)
            kept[index].frames[i] = frames[i + 2];
    }
    insideHook = false;
#else
    (void) kind;
#endif
}

} // namespace detail
} // namespace conformance
