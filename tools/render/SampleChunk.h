#pragma once

#include <juce_core/juce_core.h>

// Whether a WAV or AIFF file holds the chunk its samples live in ("data", or "SSND" with its
// offset fields) with the whole chunk header. The framework's readers accept a file whose header
// stops before that chunk, and then read nothing, or the header's own bytes, as audio. Other
// files answer true: their own decoders find their samples.
bool hasSampleChunk (juce::InputStream& stream);
