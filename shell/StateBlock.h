#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// The XML text carried by a saved-state block ("VC2!", text length, text, zero byte), or nothing
// when the block fails the header checks or its text is not well-formed UTF-8.
std::optional<juce::String> readStateBlockText (const void* data, int sizeInBytes);
