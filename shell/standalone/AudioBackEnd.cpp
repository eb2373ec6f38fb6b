#include "AudioBackEnd.h"

namespace
{
const char* const chosenBackEndKey = "chosenAudioBackEnd";
} // namespace

void rememberChosenAudioBackEnd (juce::PropertySet& settings, const juce::String& typeName)
{
    settings.setValue (chosenBackEndKey, typeName);
}

#if JUCE_LINUX
 #include <dlfcn.h>

namespace
{
const juce::String jackTypeName { "JACK" };

// libjack reports on stderr, in several lines at every attempt, that no server answers; on a
// machine without JACK that is the normal case, so its reports are not passed on.
void quietenJackLibrary()
{
    using Reporter = void (*) (const char*);
    using SetReporter = void (*) (Reporter);
    void* library = dlopen ("libjack.so.0", RTLD_LAZY);
    if (library == nullptr)
        return;
    for (const char* setter : { "jack_set_error_function", "jack_set_info_function" })
        if (auto* set = reinterpret_cast<SetReporter> (dlsym (library, setter)))
            set ([] (const char*) {});
}
const juce::String alsaTypeName { "ALSA" };

std::unique_ptr<juce::AudioIODeviceType> scannedBackEnd (const juce::String& typeName)
{
    std::unique_ptr<juce::AudioIODeviceType> type { typeName == jackTypeName ? juce::AudioIODeviceType::createAudioIODeviceType_JACK()
                                                                             : juce::AudioIODeviceType::createAudioIODeviceType_ALSA() };
    if (type != nullptr)
        type->scanForDevices();
    return type;
}

// A JACK server answers: the framework's JACK back end then lists the server's clients.
bool jackServerRuns()
{
    const auto jack = scannedBackEnd (jackTypeName);
    return jack != nullptr && (! jack->getDeviceNames (false).isEmpty() || ! jack->getDeviceNames (true).isEmpty());
}

juce::String defaultDevice (const juce::AudioIODeviceType& type, bool input)
{
    const auto names = type.getDeviceNames (input);
    return names[juce::jmax (0, type.getDefaultDeviceIndex (input))];
}
} // namespace

void chooseAudioBackEnd (juce::PropertySet& settings)
{
    quietenJackLibrary();
    const bool jackRuns = jackServerRuns();
    const auto chosen = settings.getValue (chosenBackEndKey);
    juce::String wanted;
    if (chosen == alsaTypeName || (chosen == jackTypeName && jackRuns))
        wanted = chosen;
    else
        wanted = jackRuns ? jackTypeName : alsaTypeName;

    const auto saved = settings.getXmlValue (audioSetupKey);
    if (saved != nullptr && saved->getStringAttribute ("deviceType") == wanted)
        return;
    // The back end's own default devices, as at a first start: a setup that names no device
    // would leave the device manager with none open.
    juce::XmlElement setup { "DEVICESETUP" };
    setup.setAttribute ("deviceType", wanted);
    if (const auto type = scannedBackEnd (wanted))
    {
        setup.setAttribute ("audioOutputDeviceName", defaultDevice (*type, false));
        setup.setAttribute ("audioInputDeviceName", defaultDevice (*type, true));
    }
    settings.setValue (audioSetupKey, &setup);
}
#else
void chooseAudioBackEnd (juce::PropertySet&) {}
#endif
