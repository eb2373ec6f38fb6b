/*
 * Turns the argument list into a RenderOptions in one pass from left to right, and holds the help
 * text. An argument is either a file name or an option, and an option's value comes from behind
 * its "=" or from the argument after it, which moves the loop on. The first malformed option
 * throws a usage error, so later ones go unreported. File names are gathered along the way and
 * counted after the loop, because --list and --help, wherever they stand, relax that count.
 */
#include "RenderOptions.h"

#include "NumberText.h"
#include "RenderError.h"

namespace
{
// Splits "--name=value" into its two halves; a bare "--name" keeps an empty value.
std::pair<std::string, std::optional<std::string>> splitInlineValue (const std::string& argument)
{
    // The first "=" splits, so "--set=gain=6" becomes "--set" and "gain=6", and the second "="
    // stays in the value.
    const auto equals = argument.find ('=');
    // The search at position 0 is a prefix test. A short option such as "-h=1" is left whole and
    // ends up as an unknown option.
    if (argument.rfind ("--", 0) != 0 || equals == std::string::npos)
        return { argument, std::nullopt };
    // "--name=" gives an empty text here, which is not the same as no value: the caller will not
    // go on to take the next argument.
    return { argument.substr (0, equals), argument.substr (equals + 1) };
}

double numberInRange (const std::string& option, const std::string& text, double low, double high)
{
    const auto value = parseNumber (text);
    // Both ends of the range are allowed. The option name is passed in just to word the message.
    if (! value || *value < low || *value > high)
        throw usageError (option + " needs a number from " + formatNumber (low) + " to " + formatNumber (high)
                          + ", not \"" + text + "\"");
    return *value;
}
} // namespace

RenderOptions parseCommandLine (const std::vector<std::string>& arguments, const std::string& defaultPlugin)
{
    RenderOptions options;
    // Defaults not overwritten below keep their meaning. A sampleRate of 0 stands for the input's
    // own rate, and --rate cannot produce it because its range starts at minSampleRate.
    options.pluginPath = defaultPlugin;
    std::vector<std::string> positional;
    bool optionsEnded = false;

    for (size_t i = 0; i < arguments.size(); ++i)
    {
        const auto& argument = arguments[i];
        // An empty argument and a lone "-" count as file names. A value such as "-20" after an
        // option does not arrive here, since value() has already stepped past it.
        if (optionsEnded || argument.empty() || argument[0] != '-' || argument == "-")
        {
            positional.push_back (argument);
            continue;
        }
        if (argument == "--")
        {
            // From here on names that start with a dash are taken as files; the "--" itself is
            // dropped.
            optionsEnded = true;
            continue;
        }

        const auto [name, inlineValue] = splitInlineValue (argument);
        // Call this once per option at most, as a call may consume an argument. The names are
        // copied in the capture list because C++17 lambdas cannot capture structured bindings
        // directly.
        auto value = [&, name = name, inlineValue = inlineValue]() -> std::string
        {
            if (inlineValue)
                return *inlineValue;
            if (i + 1 >= arguments.size())
                throw usageError (name + " needs a value");
            // Advancing the loop's own index keeps the value from being read again as an option or
            // file name. The next argument is taken whatever it looks like: "--tail --list" tries
            // "--list" as the number and fails.
            return arguments[++i];
        };
        auto noValue = [&, name = name, inlineValue = inlineValue]
        {
            // Refuses "--list=yes", and "--list=" too, since an empty inline value is still a
            // value.
            if (inlineValue)
                throw usageError (name + " takes no value");
        };

        if (name == "-h" || name == "--help")
        {
            noValue();
            // Parsing carries on after this, so a bad option later in the line still throws.
            options.showHelp = true;
        }
        else if (name == "--list")
        {
            noValue();
            options.listParameters = true;
        }
        else if (name == "--plugin")
            options.pluginPath = value();
        else if (name == "--state")
            options.statePath = value();
        else if (name == "--demo-dir")
            options.demoFolder = value();
        else if (name == "--set")
        {
            const auto setting = value();
            const auto equals = setting.find ('=');
            // "=6" has no id and is refused, while "gain=" passes with an empty value. Whether the
            // id exists and the value suits it is not decided here.
            if (equals == std::string::npos || equals == 0)
                throw usageError ("--set needs id=value, not \"" + setting + "\"");
            // Repeated ids are all kept, in the order given.
            options.settings.emplace_back (setting.substr (0, equals), setting.substr (equals + 1));
        }
        else if (name == "--format")
        {
            const auto format = value();
            if (format == "24")
                options.format = SampleFormat::int24;
            else if (format == "float" || format == "32")
                options.format = SampleFormat::float32;
            else
                throw usageError ("--format is 24 or float, not \"" + format + "\"");
        }
        else if (name == "--block")
        {
            const auto text = value();
            const auto block = parseWholeNumber (text);
            // The missing value is tested first, as the comparisons dereference it. The range
            // check also makes the cast to int below lossless.
            if (! block || *block < 1 || *block > maxBlockSize)
                throw usageError ("--block needs a whole number from 1 to " + std::to_string (maxBlockSize)
                                  + ", not \"" + text + "\"");
            options.blockSize = static_cast<int> (*block);
        }
        else if (name == "--rate")
            options.sampleRate = numberInRange ("--rate", value(), minSampleRate, maxSampleRate);
        else if (name == "--tail")
            options.tailSeconds = numberInRange ("--tail", value(), 0.0, maxTailSeconds);
        else
            throw usageError ("unknown option " + name + " (see --help)");
    }

    if (positional.size() > 2)
        throw usageError ("too many file names: give INPUT OUTPUT, or none for the demo");
    // With --list or --help a single file name is tolerated, and then ignored, because paths are
    // stored just for a pair.
    if (positional.size() == 1 && ! options.listParameters && ! options.showHelp)
        throw usageError ("no output file: give INPUT OUTPUT, or none for the demo");
    // With no names both paths stay empty, which selects the demo.
    if (positional.size() == 2)
    {
        options.inputPath = positional[0];
        options.outputPath = positional[1];
    }
    return options;
}

std::string usageText (const std::string& defaultPlugin)
{
    // Apart from the plug-in path, the limits and defaults in this text are typed by hand. A
    // change to maxBlockSize or to a default in RenderOptions has to be repeated here.
    return "Usage: torvell-render [options] [INPUT OUTPUT]\n"
           "\n"
           "Renders INPUT (WAV, FLAC or AIFF; mono or stereo) through the TORVELL VST3 plug-in into\n"
           "OUTPUT (a stereo WAV file). Without files it renders the built-in guitar demo into\n"
           "DIR/torvell-demo.wav, next to the dry signal DIR/torvell-demo-dry.wav.\n"
           "\n"
           "Options:\n"
           "  --set ID=VALUE   set a parameter (repeatable): a level in its own unit, a choice by\n"
           "                   index or text, a switch as on/off/1/0. Applied after --state.\n"
           "  --state FILE     load saved settings: a TORVELL settings block (\"VC2!\" parameter\n"
           "                   XML) or a VST3 preset (.vstpreset) saved by a workstation\n"
           "  --format F       24 (24-bit integer) or float (32-bit float, the default)\n"
           "  --rate HZ        process and write at HZ, resampling the input (default: its own rate;\n"
           "                   48000 for the demo)\n"
           "  --block N        frames per processing block, 1 to 65536 (default 512)\n"
           "  --tail SECONDS   extra render after the input ends (default 0.3)\n"
           "  --demo-dir DIR   where the demo goes (default out)\n"
           "  --plugin PATH    the TORVELL.vst3 bundle to load (default " + defaultPlugin + ")\n"
           "  --list           print the parameters with their ranges, defaults and choices\n"
           "  -h, --help       print this text\n"
           "\n"
           "Exit status: 0 done, 1 a file or the plug-in failed, 2 a bad command line, 130 interrupted.\n";
}
