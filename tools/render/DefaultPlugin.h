#pragma once

#include <string>

// The bundle torvell-render loads when --plugin is not given: the copy installed beside the
// program (a package, the tarball's install or the Windows installer), else the one built with
// it, else the user's own VST3 folder. With none of them there it names the built one, so the
// error says what was looked for.
std::string defaultPluginPath (const std::string& builtAlongside);
