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
    // The zip keeps the bundle beside the program; the setup program puts it in the 64-bit
    // Common Files, which a 64-bit program sees as CommonProgramFiles too.
    std::vector<juce::File> places { moduleIn (programFolder.getChildFile ("TORVELL.vst3")) };
    const auto common = juce::SystemStats::getEnvironmentVariable ("CommonProgramW6432", {});
    if (common.isNotEmpty())
        places.push_back (moduleIn (juce::File (common).getChildFile ("VST3/TORVELL.vst3")));
    return places;
}
#else
std::vector<juce::File> installedPlaces (const juce::File& programFolder)
{
    // PREFIX/bin/torvell-render beside PREFIX/lib/vst3/TORVELL.vst3 (/usr, /usr/local, any
    // other prefix), then the folders Linux hosts search.
    return { programFolder.getSiblingFile ("lib").getChildFile ("vst3/TORVELL.vst3"),
             juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".vst3/TORVELL.vst3"),
             juce::File ("/usr/local/lib/vst3/TORVELL.vst3"), juce::File ("/usr/lib/vst3/TORVELL.vst3") };
}
#endif
} // namespace

std::string defaultPluginPath (const std::string& builtFromProgram)
{
    const auto programFolder = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory();
    const auto built = programFolder.getChildFile (juce::String (builtFromProgram));
    if (built.exists())
        return built.getFullPathName().toStdString();
    const auto places = installedPlaces (programFolder);
    for (const auto& place : places)
        if (place.exists())
            return place.getFullPathName().toStdString();
    return places.front().getFullPathName().toStdString();
}
