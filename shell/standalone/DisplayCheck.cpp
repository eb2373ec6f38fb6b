#include "DisplayCheck.h"

#if defined(__linux__)
 #include <X11/Xlib.h>
 #include <cstdlib>

std::string reasonNoWindowCanOpen()
{
    const char* name = std::getenv ("DISPLAY");
    if (name == nullptr || *name == '\0')
        return "no display (DISPLAY is not set)";
    // The framework opens the same display with the same call; only try it, then let go.
    Display* display = XOpenDisplay (name);
    if (display == nullptr)
        return std::string ("the display ") + name + " cannot be opened";
    XCloseDisplay (display);
    return {};
}
#else
// Windows always has its desktop to open windows on.
std::string reasonNoWindowCanOpen() { return {}; }
#endif
