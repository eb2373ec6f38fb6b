#pragma once

#include <string>

// Why no window can be opened here, in a few words ("no display (DISPLAY is not set)"), or an
// empty text when one can. Asked before the framework starts, which would crash without one.
std::string reasonNoWindowCanOpen();
