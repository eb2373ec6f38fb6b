#pragma once

#include "ShortReadWatch.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cstdint>

// How many whole frames a WAV or AIFF file really holds, at most the length its header declares.
// The reader must read through the watch. Frame k is present exactly when reading it alone comes
// back whole, so a binary search finds the end in about log2(length) one-frame reads, with the
// reader's own idea of where the samples start and how wide a frame is.
int64_t framesPresent (juce::AudioFormatReader& reader, ShortReadWatch& watch);
