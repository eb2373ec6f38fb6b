#pragma once

#include <string>

// The bundle torvell-render loads when --plugin is not given. Run from the folder it was built
// in, it loads the bundle built with it. Installed, it loads the copy installed beside it (a
// package, the tarball's install or the Windows setup program), else the first copy in a folder
// where hosts look. With none there it names the first place looked at, so the error says where.
std::string defaultPluginPath (const std::string& builtAlongside, const std::string& buildFolder);
