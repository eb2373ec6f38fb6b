// Writes the component state that a workstation would store for the TORVELL VST3 with the given
// settings: the bytes the plug-in hands its host, which a .vstpreset file carries in its "Comp"
// chunk. Usage: torvell-saved-state BUNDLE OUTPUT [ID=VALUE ...]

#include "ParameterCatalogue.h"
#include "PluginHost.h"
#include "RenderError.h"
#include "SettingValue.h"

#include <juce_events/juce_events.h>

#include <iostream>

int main (int argc, char** argv)
{
    if (argc < 3)
    {
        std::cerr << "usage: torvell-saved-state BUNDLE OUTPUT [ID=VALUE ...]\n";
        return 2;
    }
    juce::ScopedJuceInitialiser_GUI framework;
    try
    {
        auto plugin = loadPlugin (argv[1], 48000.0, 512, 2);
        const ParameterCatalogue catalogue { *plugin };
        for (int i = 3; i < argc; ++i)
        {
            const std::string setting = argv[i];
            const auto equals = setting.find ('=');
            const auto* parameter = catalogue.find (setting.substr (0, equals));
            if (equals == std::string::npos || parameter == nullptr)
                throw usageError ("no parameter in " + setting);
            parameter->parameter->setValue (resolveSetting (*parameter, setting.substr (equals + 1)).normalised);
        }

        juce::MemoryBlock hostBlock;
        plugin->getStateInformation (hostBlock);
        const auto hostState = juce::AudioProcessor::getXmlFromBinary (hostBlock.getData(), static_cast<int> (hostBlock.getSize()));
        auto* component = hostState != nullptr ? hostState->getChildByName ("IComponent") : nullptr;
        juce::MemoryBlock componentState;
        if (component == nullptr || ! componentState.fromBase64Encoding (component->getAllSubText()))
            throw renderFailure ("the plug-in gave no component state");
        if (! juce::File (argv[2]).replaceWithData (componentState.getData(), componentState.getSize()))
            throw renderFailure (std::string ("cannot write ") + argv[2]);
        return 0;
    }
    catch (const RenderError& error)
    {
        std::cerr << "torvell-saved-state: " << error.what() << "\n";
        return error.status;
    }
}
