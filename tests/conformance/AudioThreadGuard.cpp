#include "AudioThreadGuard.h"

#if TORVELL_AUDIO_THREAD_HOOKS
#include <execinfo.h>
#endif

namespace conformance
{
namespace
{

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

namespace detail
{

// Never inlined, so the two innermost frames are always this function and the replaced one.
[[gnu::noinline]] void noteGuardedCall (CallKind kind)
{
#if TORVELL_AUDIO_THREAD_HOOKS
    if (audioThreadDepth == 0 || insideHook)
        return;
    insideHook = true;
    if (auto* call = countGuardedCall())
    {
        void* frames[50];
        const int depth = backtrace (frames, 50) - 2;
        call->kind = kind;
        call->depth = depth > 0 ? depth : 0;
        for (int i = 0; i < call->depth; ++i)
            call->frames[i] = frames[i + 2];
    }
    insideHook = false;
#else
    (void) kind;
#endif
}

} // namespace detail
} // namespace conformance
