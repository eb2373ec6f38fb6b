#include "DefaultPlugin.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace
{
#if JUCE_WINDOWS
// The framework's Windows hosting opens the module file inside the bundle folder.
juce::File moduleIn (const juce::File& bundle) { return bundle.getChildFile ("Contents/x86_64-win/TORVELL.vst3"); }

std::vector<juce::File> installedPlaces (const juce::File& programFolder)
{
    // The zip keeps the bundle beside the program; the installer puts it in the 64-bit Common Files.
    std::vector<juce::File> places { moduleIn (programFolder.getChildFile ("TORVELL.vst3")) };
    const auto common = juce::SystemStats::getEnvironmentVariable ("CommonProgramW6432", {});
    if (common.isNotEmpty())
        places.push_back (moduleIn (juce::File (common).getChildFile ("VST3/TORVELL.vst3")));
    return places;
}

std::vector<juce::File> userPlaces() { return {}; }
#else
std::vector<juce::File> installedPlaces (const juce::File& programFolder)
{
    // PREFIX/bin/torvell-render beside PREFIX/lib/vst3/TORVELL.vst3: /usr, /usr/local, a scratch root.
    return { programFolder.getSiblingFile ("lib").getChildFile ("vst3/TORVELL.vst3") };
}

std::vector<juce::File> userPlaces()
{
    return { juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".vst3/TORVELL.vst3") };
}
#endif
} // namespace

std::string defaultPluginPath (const std::string& builtAlongside)
{
    const auto program = juce::File::getSpecialLocation (juce::File::currentExecutableFile);
    auto candidates = installedPlaces (program.getParentDirectory());
    candidates.push_back (juce::File (juce::String (builtAlongside)));
    for (const auto& place : userPlaces())
        candidates.push_back (place);
    for (const auto& candidate : candidates)
        if (candidate.exists())
            return candidate.getFullPathName().toStdString();
    return builtAlongside;
}
