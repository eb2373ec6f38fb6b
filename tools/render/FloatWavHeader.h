#pragma once

#include <juce_core/juce_core.h>

// The framework writes a stereo or mono float WAV with the 16-byte format chunk of PCM files and
// no "fact" chunk, which readers such as sox warn about. It leaves a padding chunk in front of the
// format chunk (room for the RF64 header of very long files), so the header is rewritten in place
// within the same bytes: the 18-byte format chunk, the "fact" chunk with the frame count, and the
// rest of the padding. Files of another layout (RF64, the extensible form) are left as they are.
// Returns false when the file could not be rewritten.
bool completeFloatWavHeader (const juce::File& file, int64_t framesPerChannel);
