#pragma once

#include "convolution/ComplexSpectrum.h"
#include "convolution/FoldedFft.h"

#include <cstdint>

namespace torvell
{

constexpr uint32_t speakerVoiceCount = 8;
constexpr uint32_t cabinetResponseLength = 2048;
constexpr uint32_t cabinetHeadLength = 32;
constexpr uint32_t cabinetShortPartitionSize = 32;
constexpr uint32_t cabinetShortPartitionCount = 11; // response samples 32..383
constexpr uint32_t cabinetLongPartitionSize = 256;
constexpr uint32_t cabinetLongPartitionCount = 7; // response samples 384..2175, zero from 2048
constexpr uint32_t cabinetLongStageStart = cabinetHeadLength + cabinetShortPartitionSize * cabinetShortPartitionCount;

// One voice in the form the convolver reads: time-reversed head and partition spectra
// (in the transform's own bin order, already scaled by 1/B so the inverse needs no scaling).
struct VoiceData
{
    float headTaps[cabinetHeadLength]; // h[31 - k]
    ComplexSpectrum<cabinetShortPartitionSize> Hshort[cabinetShortPartitionCount];
    ComplexSpectrum<cabinetLongPartitionSize> Hlong[cabinetLongPartitionCount];
};

struct ImpulseResponseBank
{
    VoiceData voices[speakerVoiceCount];
};

// Decodes one Base64 RIFF/WAVE text (mono, 48 kHz, 32-bit float) into out[2048]. Fewer samples
// leave the rest 0; more are cut. On any fault returns false with out all zeros.
bool readEmbeddedWave (const char* text, float* out);

// Fills every voice from the given texts (the embedded ones by default). A text that fails to
// decode becomes a unit impulse. The tables must be prepared; they are the owning convolver's.
void buildBank (ImpulseResponseBank& bank, const FoldedFft<cabinetShortPartitionSize>& shortFft,
                const FoldedFft<cabinetLongPartitionSize>& longFft);
void buildBank (ImpulseResponseBank& bank, const FoldedFft<cabinetShortPartitionSize>& shortFft,
                const FoldedFft<cabinetLongPartitionSize>& longFft, const char* const* texts);

} // namespace torvell
