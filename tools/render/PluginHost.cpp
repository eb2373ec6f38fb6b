#include "PluginHost.h"

#include "RenderError.h"

namespace
{
// The file the framework's VST3 hosting loads for this path. On Windows it reads a plug-in only
// from the module file inside the bundle folder (Contents/x86_64-win/NAME.vst3, or the one module
// there if the folder was renamed), so a bundle folder is taken to that file; elsewhere it reads
// the bundle folder itself.
juce::File loadableModule (const juce::File& bundle)
{
   #ifdef _WIN32
    if (bundle.isDirectory())
    {
        const auto folder = bundle.getChildFile ("Contents").getChildFile ("x86_64-win");
        if (const auto named = folder.getChildFile (bundle.getFileName()); named.existsAsFile())
            return named;
        if (const auto modules = folder.findChildFiles (juce::File::findFiles, false, "*.vst3"); modules.size() == 1)
            return modules.getFirst();
    }
   #endif
    return bundle;
}
} // namespace

std::unique_ptr<juce::AudioPluginInstance> loadPlugin (const std::string& bundlePath, double sampleRate,
                                                       int blockSize, int inputChannels)
{
    const juce::File bundle { juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (bundlePath)) };
    if (! bundle.exists())
        throw renderFailure ("plug-in bundle not found: " + bundlePath + " (build TORVELL_VST3 or pass --plugin)");

    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, loadableModule (bundle).getFullPathName());
    if (types.isEmpty())
        throw renderFailure ("the plug-in bundle " + bundlePath + " will not load: no VST3 plug-in could be read from it");

    juce::String error;
    auto plugin = format.createInstanceFromDescription (*types[0], sampleRate, blockSize, error);
    if (plugin == nullptr)
        throw renderFailure ("the plug-in bundle " + bundlePath + " will not load: "
                             + (error.isEmpty() ? std::string ("no reason given") : error.toStdString()));

    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (inputChannels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo());
    layout.outputBuses.add (juce::AudioChannelSet::stereo());
    if (! plugin->setBusesLayout (layout) || plugin->getTotalNumInputChannels() != inputChannels
        || plugin->getTotalNumOutputChannels() != 2)
        throw renderFailure ("the plug-in refused a " + std::string (inputChannels == 1 ? "mono" : "stereo")
                             + "-in, stereo-out layout");

    plugin->setNonRealtime (true);
    plugin->prepareToPlay (sampleRate, blockSize);
    return plugin;
}
