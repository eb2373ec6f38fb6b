#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <cstdint>

// Which engine control port each parameter feeds, in host order.
struct ParameterPort
{
    const char* id;
    uint32_t port;
};

extern const std::array<ParameterPort, 23> parameterPortTable;

// The eight cabinet voices, shared by both speaker choices.
juce::StringArray speakerVoiceNames();

// The 23 host-automatable parameters, in host order.
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
