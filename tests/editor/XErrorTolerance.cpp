#include <gtest/gtest.h>

#include <dlfcn.h>

// A JUCE application installs an X error handler that ignores asynchronous protocol errors; a test
// program is no JUCE application, so Xlib's default handler would end the run instead. Xvfb has no
// window manager, so a few window-manager atoms JUCE sets on a new window do not exist there.
namespace
{
int ignoreXError (void*, void*) { return 0; }

class XErrorTolerance : public ::testing::Environment
{
public:
    void SetUp() override
    {
        using Handler = int (*) (void*, void*);
        using SetHandler = Handler (*) (Handler);
        if (void* x11 = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_GLOBAL))
            if (auto setHandler = reinterpret_cast<SetHandler> (dlsym (x11, "XSetErrorHandler")))
                setHandler (ignoreXError);
    }
};

[[maybe_unused]] auto* const xErrorTolerance = ::testing::AddGlobalTestEnvironment (new XErrorTolerance);
} // namespace
