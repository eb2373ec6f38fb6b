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
namespace
{
const juce::String jackTypeName { "JACK" };
const juce::String alsaTypeName { "ALSA" };

// A JACK server answers: the framework's JACK back end then lists the server's clients.
bool jackServerRuns()
{
    std::unique_ptr<juce::AudioIODeviceType> jack { juce::AudioIODeviceType::createAudioIODeviceType_JACK() };
    if (jack == nullptr)
        return false;
    jack->scanForDevices();
    return ! jack->getDeviceNames (false).isEmpty() || ! jack->getDeviceNames (true).isEmpty();
}
} // namespace

void chooseAudioBackEnd (juce::PropertySet& settings)
{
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
    // The back end's own default devices, as at a first start.
    juce::XmlElement setup { "DEVICESETUP" };
    setup.setAttribute ("deviceType", wanted);
    settings.setValue (audioSetupKey, &setup);
}
#else
void chooseAudioBackEnd (juce::PropertySet&) {}
#endif
