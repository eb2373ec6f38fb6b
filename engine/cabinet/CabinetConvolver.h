#pragma once

#include "cabinet/ImpulseResponseBank.h"
#include "convolution/ComplexSpectrum.h"
#include "convolution/FoldedFft.h"

#include <cstdint>

namespace torvell
{

// Zero-latency speaker cabinet of one channel: a 32-tap direct head, a short frequency-domain
// stage (11 partitions of 32, once per 32-sample block) and a long one (7 partitions of 256,
// spread over four blocks in slices at sample 16), together the exact linear convolution with
// the 2048-sample response. Two slots let a new voice run alongside the heard one and be
// cross-faded in with a raised cosine. One fixed-size record; nothing is allocated after prepare.
struct CabinetConvolver
{
    // Where a change of voice stands: one slot heard; the other slot's convolution warming up on
    // the input before it may be heard; or the cross-fade from one slot to the other.
    enum class VoiceSwitch : uint8_t
    {
        steady,
        warming,
        crossfading
    };

    // The slot masks below name slot s by bit s.
    static constexpr uint32_t bothSlots = 3;
    static constexpr uint32_t longRingSize = 8;

    float window[2 * cabinetHeadLength] = {}; // previousBlock (0..31), then currentBlock (32..63)
    float headTaps[2][cabinetHeadLength] = {};
    float tailOut[2][cabinetShortPartitionSize] = {};
    uint64_t blockIndex = 0;
    uint64_t trigger = cabinetShortPartitionSize;
    int32_t currentSlot = 0;
    uint32_t requestedVoice = 0;
    uint32_t slotVoice[2] = {};
    VoiceSwitch voiceSwitch = VoiceSwitch::steady;
    uint8_t ready = 0;
    FoldedFft<cabinetShortPartitionSize> shortFft;
    FoldedFft<cabinetLongPartitionSize> longFft;
    ImpulseResponseBank bank;
    float longPrevious[cabinetLongPartitionSize] = {};
    float longCurrent[cabinetLongPartitionSize] = {};
    float longFrame[2 * cabinetLongPartitionSize] = {};
    ComplexSpectrum<cabinetShortPartitionSize> shortRing[cabinetShortPartitionCount] = {};
    ComplexSpectrum<cabinetLongPartitionSize> longRing[longRingSize] = {};
    ComplexSpectrum<cabinetShortPartitionSize> shortWork = {};
    float longOut[2][2][cabinetLongPartitionSize] = {}; // [buffer][slot]
    ComplexSpectrum<cabinetLongPartitionSize> longWork[2] = {};
    ComplexSpectrum<cabinetLongPartitionSize> longSyncWork = {}; // computeLongNow's own, so slices keep theirs
    uint64_t longPos = 0;
    uint64_t shortRingIndex = 0;
    uint64_t longRingIndex = 0;
    uint64_t activeLong = 0;
    uint64_t blocksSinceReset = 0;
    uint64_t staggerOffset = 0;
    uint8_t longPending = 0;
    uint8_t longStarted = 0;
    uint64_t longStep = 0;
    uint32_t longInFlight = 0;
    uint32_t longComputed = bothSlots;
    uint32_t longActiveValid = bothSlots;
    uint32_t shortValid = bothSlots;
    uint32_t preparingVoice = 0;
    uint32_t crossfadeLength = 2;
    uint32_t crossfadePos = 0;
    uint64_t warmup = 0;
    // 0 left, 32 right. Not a length: each reset feeds staggerUnit x 272 / 64 zeros first (136 for
    // the right channel, four blocks and eight samples), shifting its block steps off the left's.
    uint64_t staggerUnit = 0;
    // The raised cosine runs as a rotating phasor, so no cosine is evaluated per sample.
    double fadeCos = 1.0;
    double fadeSin = 0.0;
    double fadeStepCos = 1.0;
    double fadeStepSin = 0.0;

    void prepare (double sampleRate);
    void reset();
    void setRequestedVoice (int v)
    {
        constexpr int last = static_cast<int> (speakerVoiceCount) - 1;
        requestedVoice = static_cast<uint32_t> (v < 0 ? 0 : (v > last ? last : v));
    }
    float processSample (float x);

    // processSample over n samples; in and out may be the same buffer.
    void processRun (const float* in, float* out, uint32_t n);

    // The whole long stage of slot s from ring entry ringEntry (and the six before it) into dest.
    void computeLongNow (int32_t s, uint64_t ringEntry, float* dest);

private:
    float headOutput (int32_t slot) const { return headOutputAt (slot, blockIndex); }
    float headOutputAt (int32_t slot, uint64_t index) const;
    float switchPathSample (float x);
    void blockStep();
    void longSlice();
    void shortStage (int32_t s);
    uint32_t computingSlots() const;
    void beginSwitch (uint32_t v);
    void completeSwitch();
};

} // namespace torvell
