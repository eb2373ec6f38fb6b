#include "EditorDisplay.h"

#include <juce_core/juce_core.h>

#include <dlfcn.h>

#include <atomic>

namespace conformance
{
namespace
{

std::atomic<int> xErrors { 0 };

// With no window manager (as under Xvfb) the framework's host-side window code asks for
// window-manager properties whose atoms do not exist; the X library's default handler would end
// the process on that error. A host keeps X errors non-fatal, as the framework's standalone
// apps do, so they are counted instead.
void keepXErrorsNonFatal()
{
    using Handler = int (*) (void*, void*);
    // The library stays loaded: the framework opens the same one for its windows.
    if (void* x11 = dlopen ("libX11.so.6", RTLD_LAZY))
        if (auto* set = reinterpret_cast<Handler (*) (Handler)> (dlsym (x11, "XSetErrorHandler")))
            set ([] (void*, void*) {
                ++xErrors;
                return 0;
            });
}

} // namespace

bool prepareDisplay()
{
    keepXErrorsNonFatal();
    return ! juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty();
}

int displayErrorsIgnored()
{
    return xErrors;
}

} // namespace conformance
