#pragma once

#include <string>

// The bundle torvell-render loads when --plugin is not given. In its build folder it loads the
// bundle built with it (builtFromProgram: that bundle's path from the program's folder).
// Installed, it loads the copy installed beside it (a package, the tarball's install or the
// Windows setup program), else the first copy in a folder where hosts look. With none there it
// names the first place looked at, so the error says where.
std::string defaultPluginPath (const std::string& builtFromProgram);
