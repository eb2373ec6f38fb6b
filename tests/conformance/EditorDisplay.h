#pragma once

namespace conformance
{

// What a host does about the desktop's window system before it opens plug-in windows; one
// implementation per platform (EditorDisplayX11.cpp here, the Windows one in tests/windows).

// True when a display is there for the plug-in's window (the test command runs the suites under
// xvfb-run); window-system errors are made non-fatal first.
bool prepareDisplay();

// Window-system errors counted and ignored since prepareDisplay.
int displayErrorsIgnored();

} // namespace conformance
