/*
 * Provides what the state tests share: processors in a default or a known non-default state, and
 * hand-written state documents. The non-default table feeds both sides, since it can be applied to
 * a processor through its parameters or turned into document children. A test can therefore
 * compare a loaded document with directly set parameters.
 */
#pragma once

#include "StateBlocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace statetest
{

// One setting away from the default for every parameter, on each parameter's grid.
inline const std::array<std::pair<const char*, float>, 23>& nonDefaultSettings()
{
    // The two speaker voices and the four EQ gains all have different values, so settings swapped
    // between them would be noticed.
    static const std::array<std::pair<const char*, float>, 23> settings { {
        { "enabled", 0.0f },
        { "spatial_stereo", 1.0f },
        { "booster_on", 0.0f },
        { "ac30_on", 0.0f },
        { "speaker_on", 0.0f },
        { "amp_mode", 0.0f },
        { "input_level_db", -7.5f },
        { "input_attenuation", 2.0f },
        { "booster_mode", 1.0f },
        { "tb_output_db", 12.5f },
        { "ac30_drive_db", -19.5f },
        { "drive_attenuation", 1.0f },
        { "output_stage_age", 0.37f },
        { "eq_position", 1.0f },
        { "eq_low_gain_db", -11.5f },
        { "eq_low_mid_gain_db", 6.0f },
        { "eq_low_mid_freq", 2.0f },
        { "eq_high_mid_gain_db", -0.5f },
        { "eq_high_mid_freq", 0.0f },
        { "eq_high_gain_db", 11.5f },
        { "speaker_voice_l", 7.0f },
        { "speaker_voice_r", 4.0f },
        { "output_db", 19.5f },
    } };
    return settings;
}

// The id must name an existing parameter, because the result of the lookup is dereferenced at
// once.
inline juce::RangedAudioParameter& parameter (OskaroAC30SIMTelvaneAudioProcessor& p, const char* id)
{
    return *p.getParameterTree().getParameter (id);
}

inline void setRaw (OskaroAC30SIMTelvaneAudioProcessor& p, const char* id, float value)
{
    auto& param = parameter (p, id);
    // The host call takes a value from 0 to 1, so the plain value is converted first. The
    // conversion snaps to the parameter's range and step, which is why the table keeps to values
    // on the grid.
    param.setValueNotifyingHost (param.convertTo0to1 (value));
}

inline void applyNonDefaults (OskaroAC30SIMTelvaneAudioProcessor& p)
{
    for (const auto& [id, value] : nonDefaultSettings())
        setRaw (p, id, value);
}

// A state document holding the given (id, value text) children.
inline std::string stateDocument (const std::vector<std::pair<std::string, std::string>>& children,
                                  const std::string& extraChildren = {})
{
    // Ids and values are inserted without escaping, in the given order and with duplicates kept,
    // so tests can write texts that a save would not produce. The extra children follow verbatim
    // before the root closes.
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <PARAMETERS>";
    for (const auto& [id, value] : children)
        text += "<PARAM id=\"" + id + "\" value=\"" + value + "\"/>";
    return text + extraChildren + "</PARAMETERS>";
}

// The non-default settings as (id, value text) children, in host order.
inline std::vector<std::pair<std::string, std::string>> nonDefaultChildren()
{
    std::vector<std::pair<std::string, std::string>> children;
    // This order starts with enabled, whereas a save sorts its children by id and starts with
    // ac30_drive_db.
    for (const auto& [id, value] : nonDefaultSettings())
        children.emplace_back (id, juce::String (value).toStdString());
    return children;
}

inline void replaceValue (std::vector<std::pair<std::string, std::string>>& children, const std::string& id,
                          const std::string& value)
{
    // Changes every child with this id; if there is none, the list stays as it was.
    for (auto& child : children)
        if (child.first == id)
            child.second = value;
}

// The processor has not been prepared for playback; a test that runs blocks must call
// prepareToPlay itself.
inline std::unique_ptr<OskaroAC30SIMTelvaneAudioProcessor> makeProcessor()
{
    return std::make_unique<OskaroAC30SIMTelvaneAudioProcessor>();
}

inline std::unique_ptr<OskaroAC30SIMTelvaneAudioProcessor> makeNonDefaultProcessor()
{
    auto p = makeProcessor();
    applyNonDefaults (*p);
    return p;
}

inline size_t indexOf (const std::string& id)
{
    for (size_t i = 0; i < parameterPortTable.size(); ++i)
        if (id == parameterPortTable[i].id)
            return i;
    // An unknown id marks the test as failed but does not stop it, and row 0 gives the caller an
    // index to go on with.
    ADD_FAILURE() << "unknown id " << id;
    return 0;
}

} // namespace statetest
