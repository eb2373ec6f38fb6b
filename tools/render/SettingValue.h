#pragma once

#include "ParameterCatalogue.h"

#include <string>

// A --set value turned into the parameter's normalised value, with a note when the plug-in
// will use something other than what was asked (clamped into range, or moved to its step).
struct ResolvedSetting
{
    float normalised = 0.0f;
    std::string note;   // empty when the value is used as given
};

// Throws RenderError (usage) when the text is no value of this parameter.
ResolvedSetting resolveSetting (const HostedParameter& parameter, const std::string& valueText);
