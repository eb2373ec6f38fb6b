#pragma once

#include "PortTable.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <cstdint>

// Which engine control port each parameter feeds, in host order.
struct ParameterPort
{
    const char* id;
    uint32_t port;
};

namespace parameterPortRows
{
constexpr std::array<ParameterPort, torvell::parameterCount> fromPortTable()
{
    std::array<ParameterPort, torvell::parameterCount> rows {};
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i] = { torvell::portTable[torvell::parameterPorts[i]].symbol, torvell::parameterPorts[i] };
    return rows;
}
} // namespace parameterPortRows

inline constexpr std::array<ParameterPort, torvell::parameterCount> parameterPortTable = parameterPortRows::fromPortTable();

// The 23 host-automatable parameters, in host order.
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
