#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// The one description of the engine's 28 ports and of the 23 parameters that feed them. The
// engine reads its controls by it, the plug-in builds its parameters and binds its ports from it,
// the LV2 bundle's Turtle file is generated from it, and the tests and benchmarks seed their
// controls with it. A range, a default or a port number is written nowhere else.
namespace torvell
{

// Port numbers of the engine; control ports read one float each, audio ports an array.
enum Port : uint32_t
{
    portInL = 0,
    portOutL = 1,
    portEnabled = 2,
    portInputLevelDb = 3,
    portBoosterOn = 4,
    portBoosterMode = 5,
    portTbOutputDb = 6,
    portAc30On = 7,
    portAc30DriveDb = 8,
    portAmpMode = 9,
    portEqPosition = 10,
    portEqLowGainDb = 11,
    portEqLowMidGainDb = 12,
    portEqLowMidFreq = 13,
    portEqHighMidGainDb = 14,
    portEqHighMidFreq = 15,
    portEqHighGainDb = 16,
    portOutputStageAge = 17,
    portSpeakerOn = 18,
    portSpeakerVoiceL = 19,
    portSpeakerVoiceR = 20,
    portOutputDb = 21,
    portReset = 22,
    portInR = 23,
    portOutR = 24,
    portInputAttenuation = 25,
    portDriveAttenuation = 26,
    portSpatialStereo = 27,
    portCount = 28
};

enum class PortKind : uint8_t
{
    audioIn,
    audioOut,
    toggle,  // on at >= 0.5
    choice,  // an index into the choice texts
    level,   // a number in [minimum, maximum] on a grid of `step`
    trigger  // a rise through 0.5 between two blocks acts once
};

// The sections a generic host window shows the controls in.
enum class PortGroup : uint8_t
{
    none,
    booster,
    amplifier,
    equaliser,
    speaker,
    output
};

enum class PortUnit : uint8_t
{
    none,
    decibels
};

// The label a host shows beside the value.
constexpr const char* unitLabel (PortUnit unit) { return unit == PortUnit::decibels ? "dB" : ""; }

struct ChoiceTexts
{
    const char* const* texts = nullptr;
    uint32_t count = 0;
};

template <size_t count>
constexpr ChoiceTexts choicesOf (const char* const (&texts)[count])
{
    return { texts, static_cast<uint32_t> (count) };
}

struct PortDescription
{
    Port port;
    const char* symbol; // the LV2 symbol, and for a control port the parameter id
    const char* name;   // the name hosts show
    PortKind kind;
    PortGroup group;
    PortUnit unit;
    float minimum;
    float maximum;
    float step;
    float defaultValue; // also the value an unconnected control port reads as
    ChoiceTexts choices;
    bool connectionOptional;
};

inline constexpr const char* padTexts[] = { "0 dB", "-20 dB", "-40 dB" };
inline constexpr const char* boosterModeTexts[] = { "Treble", "Linear", "Sonic Morph" };
inline constexpr const char* ampModeTexts[] = { "STANDARD", "STEREO DRIVE" };
inline constexpr const char* eqPositionTexts[] = { "OFF", "PRE BOOSTER", "PRE AMP", "POST AMP" };
inline constexpr const char* lowMidFrequencyTexts[] = { "250 Hz", "500 Hz", "1 kHz" };
inline constexpr const char* highMidFrequencyTexts[] = { "750 Hz", "1.5 kHz", "3 kHz" };
inline constexpr const char* speakerVoiceTexts[] = {
    "Blue / Cap Edge REF", "Blue / Cap", "Blue / Cone EF", "Blue / Edge",
    "G12-100", "G12H Anniversary", "Vintage 30", "Blue / Anechoic"
};

namespace portRows
{
constexpr PortDescription audio (Port p, const char* symbol, const char* name, PortKind kind, bool optional)
{
    return { p, symbol, name, kind, PortGroup::none, PortUnit::none, 0.0f, 0.0f, 0.0f, 0.0f, {}, optional };
}

constexpr PortDescription toggle (Port p, const char* symbol, const char* name, PortGroup group, bool on)
{
    return { p, symbol, name, PortKind::toggle, group, PortUnit::none, 0.0f, 1.0f, 1.0f, on ? 1.0f : 0.0f, {}, false };
}

constexpr PortDescription choice (Port p, const char* symbol, const char* name, PortGroup group, ChoiceTexts texts,
                                  uint32_t defaultIndex)
{
    return { p,    symbol, name, PortKind::choice, group, PortUnit::none, 0.0f, static_cast<float> (texts.count - 1),
             1.0f, static_cast<float> (defaultIndex), texts, false };
}

constexpr PortDescription decibels (Port p, const char* symbol, const char* name, PortGroup group, float range)
{
    return { p, symbol, name, PortKind::level, group, PortUnit::decibels, -range, range, 0.5f, 0.0f, {}, false };
}
} // namespace portRows

// Every port, indexed by its number.
inline constexpr std::array<PortDescription, portCount> portTable { {
    portRows::audio (portInL, "in_l", "Left In", PortKind::audioIn, false),
    portRows::audio (portOutL, "out_l", "Left Out", PortKind::audioOut, false),
    portRows::toggle (portEnabled, "enabled", "Plugin", PortGroup::output, true),
    portRows::decibels (portInputLevelDb, "input_level_db", "Booster Input", PortGroup::booster, 20.0f),
    portRows::toggle (portBoosterOn, "booster_on", "BC108 Booster", PortGroup::booster, true),
    portRows::choice (portBoosterMode, "booster_mode", "BC108 Mode", PortGroup::booster, choicesOf (boosterModeTexts), 2),
    portRows::decibels (portTbOutputDb, "tb_output_db", "Booster Output", PortGroup::booster, 20.0f),
    portRows::toggle (portAc30On, "ac30_on", "Amp", PortGroup::amplifier, true),
    portRows::decibels (portAc30DriveDb, "ac30_drive_db", "Amp Drive", PortGroup::amplifier, 20.0f),
    portRows::choice (portAmpMode, "amp_mode", "Amp Mode", PortGroup::amplifier, choicesOf (ampModeTexts), 1),
    portRows::choice (portEqPosition, "eq_position", "EQ Position", PortGroup::equaliser, choicesOf (eqPositionTexts), 3),
    portRows::decibels (portEqLowGainDb, "eq_low_gain_db", "EQ Low", PortGroup::equaliser, 12.0f),
    portRows::decibels (portEqLowMidGainDb, "eq_low_mid_gain_db", "EQ Low Mid", PortGroup::equaliser, 12.0f),
    portRows::choice (portEqLowMidFreq, "eq_low_mid_freq", "Low Mid Frequency", PortGroup::equaliser,
                      choicesOf (lowMidFrequencyTexts), 1),
    portRows::decibels (portEqHighMidGainDb, "eq_high_mid_gain_db", "EQ High Mid", PortGroup::equaliser, 12.0f),
    portRows::choice (portEqHighMidFreq, "eq_high_mid_freq", "High Mid Frequency", PortGroup::equaliser,
                      choicesOf (highMidFrequencyTexts), 1),
    portRows::decibels (portEqHighGainDb, "eq_high_gain_db", "EQ High", PortGroup::equaliser, 12.0f),
    { portOutputStageAge, "output_stage_age", "Output Stage Age", PortKind::level, PortGroup::amplifier,
      PortUnit::none, 0.1f, 1.0f, 0.01f, 1.0f, {}, false },
    portRows::toggle (portSpeakerOn, "speaker_on", "Speaker", PortGroup::speaker, true),
    portRows::choice (portSpeakerVoiceL, "speaker_voice_l", "Speaker L", PortGroup::speaker, choicesOf (speakerVoiceTexts), 0),
    portRows::choice (portSpeakerVoiceR, "speaker_voice_r", "Speaker R", PortGroup::speaker, choicesOf (speakerVoiceTexts), 0),
    portRows::decibels (portOutputDb, "output_db", "Output", PortGroup::output, 20.0f),
    { portReset, "reset", "Reset", PortKind::trigger, PortGroup::none, PortUnit::none, 0.0f, 1.0f, 1.0f, 0.0f, {}, true },
    portRows::audio (portInR, "in_r", "Right In", PortKind::audioIn, true),
    portRows::audio (portOutR, "out_r", "Right Out", PortKind::audioOut, true),
    portRows::choice (portInputAttenuation, "input_attenuation", "Booster Pad", PortGroup::booster, choicesOf (padTexts), 0),
    portRows::choice (portDriveAttenuation, "drive_attenuation", "Drive Extra Attenuation", PortGroup::amplifier,
                      choicesOf (padTexts), 0),
    portRows::toggle (portSpatialStereo, "spatial_stereo", "Spatial Stereo", PortGroup::output, false),
} };

inline constexpr size_t parameterCount = 23;

// The ports the 23 parameters feed, in the order hosts list and index the parameters. The reset
// trigger has no parameter: the plug-in holds it at 0.
inline constexpr std::array<Port, parameterCount> parameterPorts { {
    portEnabled, portSpatialStereo, portBoosterOn, portAc30On, portSpeakerOn, portAmpMode,
    portInputLevelDb, portInputAttenuation, portBoosterMode, portTbOutputDb, portAc30DriveDb,
    portDriveAttenuation, portOutputStageAge, portEqPosition, portEqLowGainDb, portEqLowMidGainDb,
    portEqLowMidFreq, portEqHighMidGainDb, portEqHighMidFreq, portEqHighGainDb, portSpeakerVoiceL,
    portSpeakerVoiceR, portOutputDb,
} };

constexpr bool isAudioPort (uint32_t port)
{
    return port < portCount
           && (portTable[port].kind == PortKind::audioIn || portTable[port].kind == PortKind::audioOut);
}

// Every control float a new instance is connected to, at its default; the audio entries are 0.
constexpr std::array<float, portCount> portDefaults()
{
    std::array<float, portCount> values {};
    for (uint32_t p = 0; p < portCount; ++p)
        values[p] = portTable[p].defaultValue;
    return values;
}

namespace portTableChecks
{
constexpr bool rowsFollowPortNumbers()
{
    for (uint32_t p = 0; p < portCount; ++p)
        if (portTable[p].port != p)
            return false;
    return true;
}

constexpr bool eachParameterFeedsOneControlPort()
{
    for (size_t i = 0; i < parameterCount; ++i)
    {
        const PortKind kind = portTable[parameterPorts[i]].kind;
        if (kind == PortKind::audioIn || kind == PortKind::audioOut || kind == PortKind::trigger)
            return false;
        for (size_t j = 0; j < i; ++j)
            if (parameterPorts[j] == parameterPorts[i])
                return false;
    }
    return true;
}

static_assert (rowsFollowPortNumbers(), "row p of the port table describes port p");
static_assert (eachParameterFeedsOneControlPort(), "every parameter feeds a control port of its own");
} // namespace portTableChecks

} // namespace torvell
