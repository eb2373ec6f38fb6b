/*
 * Reduces the argument list to one StandaloneCommandLine and supplies the texts for --help and
 * --version. The arguments are read once, left to right, and a later --settings replaces an
 * earlier one. The first problem ends the reading and overrides a help or version request already
 * seen. Other arguments without a double dash are skipped.
 */
#include "StandaloneCommandLine.h"

#include "StandaloneSettingsFile.h"

StandaloneCommandLine readStandaloneCommandLine (const std::vector<std::string>& arguments)
{
    StandaloneCommandLine line;
    auto refuse = [&line] (const std::string& problem)
    {
        line.action = StandaloneCommandLine::Action::refuse;
        line.problem = problem;
        return line;
    };

    for (size_t i = 0; i < arguments.size(); ++i)
    {
        const auto& argument = arguments[i];
        if (argument == "-h" || argument == "--help")
            line.action = StandaloneCommandLine::Action::showHelp;
        else if (argument == "--version")
        {
            // Help outranks version in either order: "--version --help" ends as showHelp too.
            if (line.action != StandaloneCommandLine::Action::showHelp)
                line.action = StandaloneCommandLine::Action::showVersion;
        }
        else if (argument == "--settings")
        {
            // Whatever follows is taken as the name, so "--settings --help" names a file called
            // --help.
            if (i + 1 >= arguments.size() || arguments[i + 1].empty())
                return refuse ("--settings needs a file name");
            // The increment keeps the loop from reading the name as an option. In the joined form
            // below, 11 is the length of "--settings="; with nothing after it, the argument is
            // refused as unknown.
            line.settingsPath = arguments[++i];
        }
        else if (argument.rfind ("--settings=", 0) == 0 && argument.size() > 11)
            line.settingsPath = argument.substr (11);
        // Desktops and the framework may add arguments of their own; only unknown options are refused.
        else if (argument.rfind ("--", 0) == 0)
            return refuse ("unknown option " + argument + " (see --help)");
    }
    return line;
}

std::string standaloneVersionText()
{
    return std::string ("TORVELL ") + JucePlugin_VersionString + "\n";
}

std::string standaloneHelpText()
{
    return "Usage: TORVELL [--settings FILE]\n"
           "\n"
           "TORVELL's guitar amplifier as an application of its own: plays your audio interface's\n"
           "input through the amplifier to its outputs. On Linux it uses JACK when a JACK server runs\n"
           "(PipeWire's JACK included), ALSA otherwise; Settings switches between them.\n"
           "The input starts muted, so that speakers cannot feed back into it.\n"
           "\n"
           "Options:\n"
           "  --settings FILE  keep the settings in FILE (default " + defaultSettingsFile().getFullPathName().toStdString() + ")\n"
           "  -h, --help       print this text\n"
           "  --version        print the version\n";
}
