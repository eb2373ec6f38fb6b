#pragma once

namespace conformance
{

// What a host does about the desktop's window system before it opens plug-in windows; one
// implementation per platform (X11 here, Windows in tests/windows).
bool windowSystemReachable();
void keepWindowSystemErrorsNonFatal();
int windowSystemErrorsIgnored();

} // namespace conformance
