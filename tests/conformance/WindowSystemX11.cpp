#include "WindowSystem.h"

#include <juce_core/juce_core.h>

#include <dlfcn.h>

#include <atomic>

namespace conformance
{
namespace
{

std::atomic<int> xErrors { 0 };

int countXError (void*, void*)
{
    ++xErrors;
    return 0;
}

} // namespace

bool windowSystemReachable()
{
    return juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty();
}

// With no window manager (as under Xvfb) the framework's host-side window code asks for
// window-manager properties whose atoms do not exist; the X library's default handler would end
// the process on that error. A host keeps X errors non-fatal, as the framework's standalone
// apps do, so they are counted instead.
void keepWindowSystemErrorsNonFatal()
{
    using Handler = int (*) (void*, void*);
    // The library stays loaded: the framework opens the same one for its windows.
    if (void* x11 = dlopen ("libX11.so.6", RTLD_LAZY))
        if (auto* set = reinterpret_cast<Handler (*) (Handler)> (dlsym (x11, "XSetErrorHandler")))
            set (countXError);
}

int windowSystemErrorsIgnored()
{
    return xErrors;
}

} // namespace conformance
