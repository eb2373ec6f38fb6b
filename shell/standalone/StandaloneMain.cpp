// The Standalone's entry point. The command line and the display are looked at before the
// framework starts: --help and --version answer without a display, and a start without one
// says so in one line instead of crashing in the framework's window system.

#include "DisplayCheck.h"
#include "StandaloneCommandLine.h"
#include "StandaloneSettingsFile.h"
#include "TorvellStandaloneApp.h"

#include <iostream>
#include <optional>

namespace
{
juce::File settingsFileFor (const StandaloneCommandLine& line)
{
    if (line.settingsPath.empty())
        return defaultSettingsFile();
    return juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (juce::CharPointer_UTF8 (line.settingsPath.c_str())));
}

StandaloneCommandLine commandLine;

juce::JUCEApplicationBase* createTorvellStandalone()
{
    return new TorvellStandaloneApp (settingsFileFor (commandLine));
}

// The exit status when the command line is answered without starting, nothing when it starts.
std::optional<int> answerBeforeStarting (const std::vector<std::string>& arguments)
{
    commandLine = readStandaloneCommandLine (arguments);
    switch (commandLine.action)
    {
        case StandaloneCommandLine::Action::showHelp: std::cout << standaloneHelpText(); return 0;
        case StandaloneCommandLine::Action::showVersion: std::cout << standaloneVersionText(); return 0;
        case StandaloneCommandLine::Action::refuse: std::cerr << "TORVELL: " << commandLine.problem << "\n"; return 2;
        case StandaloneCommandLine::Action::run: break;
    }
    if (const auto reason = reasonNoWindowCanOpen(); ! reason.empty())
    {
        std::cerr << "TORVELL: cannot open a window: " << reason << "\n";
        return 1;
    }
    return std::nullopt;
}
} // namespace

juce::JUCEApplicationBase* juce_CreateApplication();
juce::JUCEApplicationBase* juce_CreateApplication() { return createTorvellStandalone(); }

#if JUCE_WINDOWS
extern "C" int __stdcall WinMain (struct HINSTANCE__*, struct HINSTANCE__*, char*, int)
{
    std::vector<std::string> arguments;
    for (const auto& argument : juce::JUCEApplicationBase::getCommandLineParameterArray())
        arguments.push_back (argument.toStdString());
    if (const auto status = answerBeforeStarting (arguments))
        return *status;
    juce::JUCEApplicationBase::createInstance = &juce_CreateApplication;
    return juce::JUCEApplicationBase::main();
}
#else
int main (int argc, char* argv[])
{
    if (const auto status = answerBeforeStarting ({ argv + 1, argv + argc }))
        return *status;
    juce::JUCEApplicationBase::createInstance = &juce_CreateApplication;
    return juce::JUCEApplicationBase::main (argc, const_cast<const char**> (argv));
}
#endif
