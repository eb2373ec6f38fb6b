/*
 * Defines the plugin's parameters for JUCE and the port number that goes with each.
 * createParameterLayout builds the set through small helpers, one for each kind of parameter:
 * switch, choice and stepped level. The port table names the same 23 ids in the same order, but
 * nothing here checks the two against each other, so an id added, renamed or removed in one must
 * be changed in the other.
 */
#include "ParameterLayout.h"

// Port numbers are unique but neither sorted nor contiguous: 2 to 21, then 25 to 27. Find an entry
// by its id, not by using a port as an index. The array size is fixed, so a surplus entry fails to
// compile, while a missing one leaves a zeroed entry at the end without an error.
const std::array<ParameterPort, 23> parameterPortTable { {
    { "enabled", 2 },
    { "spatial_stereo", 27 },
    { "booster_on", 4 },
    { "ac30_on", 7 },
    { "speaker_on", 18 },
    { "amp_mode", 9 },
    { "input_level_db", 3 },
    { "input_attenuation", 25 },
    { "booster_mode", 5 },
    { "tb_output_db", 6 },
    { "ac30_drive_db", 8 },
    { "drive_attenuation", 26 },
    { "output_stage_age", 17 },
    { "eq_position", 10 },
    { "eq_low_gain_db", 11 },
    { "eq_low_mid_gain_db", 12 },
    { "eq_low_mid_freq", 13 },
    { "eq_high_mid_gain_db", 14 },
    { "eq_high_mid_freq", 15 },
    { "eq_high_gain_db", 16 },
    { "speaker_voice_l", 19 },
    { "speaker_voice_r", 20 },
    { "output_db", 21 },
} };

// A voice is selected by its position in this list, so reordering the names changes what an
// existing selection means. Both speaker parameters share the list and default to index 0.
juce::StringArray speakerVoiceNames()
{
    return { "Blue / Cap Edge REF", "Blue / Cap", "Blue / Cone EF", "Blue / Edge",
             "G12-100", "G12H Anniversary", "Vintage 30", "Blue / Anechoic" };
}

namespace
{

using Layout = juce::AudioProcessorValueTreeState::ParameterLayout;

// The 1 is JUCE's version hint for the parameter, which Audio Unit builds use when ordering
// parameters.
juce::ParameterID idOf (const char* id) { return juce::ParameterID { id, 1 }; }

void addSwitch (Layout& layout, const char* id, const char* name, bool defaultOn)
{
    layout.add (std::make_unique<juce::AudioParameterBool> (idOf (id), name, defaultOn));
}

void addChoice (Layout& layout, const char* id, const char* name, const juce::StringArray& choices, int defaultIndex)
{
    layout.add (std::make_unique<juce::AudioParameterChoice> (idOf (id), name, choices, defaultIndex));
}

// Values snap to lo plus whole steps: -20 to 20 in steps of 0.5 gives 81 settings, with the
// default 0 at step 40.
void addLevel (Layout& layout, const char* id, const char* name, float lo, float hi, float step,
               float defaultValue, const char* label)
{
    layout.add (std::make_unique<juce::AudioParameterFloat> (
        idOf (id), name, juce::NormalisableRange<float> (lo, hi, step), defaultValue,
        juce::AudioParameterFloatAttributes().withLabel (label)));
}

} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    // Shared by both attenuation parameters, so an index means the same pad in each.
    const juce::StringArray pads { "0 dB", "-20 dB", "-40 dB" };

    Layout layout;
    addSwitch (layout, "enabled", "Plugin", true);
    addSwitch (layout, "spatial_stereo", "Spatial Stereo", false);
    addSwitch (layout, "booster_on", "BC108 Booster", true);
    addSwitch (layout, "ac30_on", "Amp", true);
    addSwitch (layout, "speaker_on", "Speaker", true);
    addChoice (layout, "amp_mode", "Amp Mode", { "STANDARD", "STEREO DRIVE" }, 1);
    addLevel (layout, "input_level_db", "Booster Input", -20.0f, 20.0f, 0.5f, 0.0f, "dB");
    addChoice (layout, "input_attenuation", "Booster Pad", pads, 0);
    addChoice (layout, "booster_mode", "BC108 Mode", { "Treble", "Linear", "Sonic Morph" }, 2);
    addLevel (layout, "tb_output_db", "Booster Output", -20.0f, 20.0f, 0.5f, 0.0f, "dB");
    addLevel (layout, "ac30_drive_db", "Amp Drive", -20.0f, 20.0f, 0.5f, 0.0f, "dB");
    addChoice (layout, "drive_attenuation", "Drive Extra Attenuation", pads, 0);
    addLevel (layout, "output_stage_age", "Output Stage Age", 0.1f, 1.0f, 0.01f, 1.0f, "");
    // Default indices count from zero, so 3 selects POST AMP here.
    addChoice (layout, "eq_position", "EQ Position", { "OFF", "PRE BOOSTER", "PRE AMP", "POST AMP" }, 3);
    addLevel (layout, "eq_low_gain_db", "EQ Low", -12.0f, 12.0f, 0.5f, 0.0f, "dB");
    addLevel (layout, "eq_low_mid_gain_db", "EQ Low Mid", -12.0f, 12.0f, 0.5f, 0.0f, "dB");
    addChoice (layout, "eq_low_mid_freq", "Low Mid Frequency", { "250 Hz", "500 Hz", "1 kHz" }, 1);
    addLevel (layout, "eq_high_mid_gain_db", "EQ High Mid", -12.0f, 12.0f, 0.5f, 0.0f, "dB");
    addChoice (layout, "eq_high_mid_freq", "High Mid Frequency", { "750 Hz", "1.5 kHz", "3 kHz" }, 1);
    addLevel (layout, "eq_high_gain_db", "EQ High", -12.0f, 12.0f, 0.5f, 0.0f, "dB");
    addChoice (layout, "speaker_voice_l", "Speaker L", speakerVoiceNames(), 0);
    addChoice (layout, "speaker_voice_r", "Speaker R", speakerVoiceNames(), 0);
    addLevel (layout, "output_db", "Output", -20.0f, 20.0f, 0.5f, 0.0f, "dB");
    return layout;
}
