#pragma once

#include <string>
#include <vector>

// What the Standalone application was asked to do on its command line. It is read before the
// framework starts, so that --help and --version answer without a display.
struct StandaloneCommandLine
{
    enum class Action { run, showHelp, showVersion, refuse };

    Action action = Action::run;
    std::string settingsPath;   // --settings FILE: keep the settings there instead of the usual place
    std::string problem;        // for refuse: what is wrong, in one line
};

StandaloneCommandLine readStandaloneCommandLine (const std::vector<std::string>& arguments);

std::string standaloneHelpText();
std::string standaloneVersionText();
