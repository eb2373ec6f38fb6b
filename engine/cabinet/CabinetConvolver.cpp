#include "cabinet/CabinetConvolver.h"

#include "convolution/FramesBeforeStep.h"
#include "convolution/PartitionSum.h"

#include <cmath>
#include <cstring>

namespace torvell
{

namespace
{

constexpr uint32_t longRingSize = 8;
constexpr uint64_t warmupLimit = cabinetResponseLength;

uint32_t bitOf (int32_t slot) { return 1u << slot; }

} // namespace

void CabinetConvolver::prepare (double sampleRate)
{
    const double fs = sampleRate > 1.0 ? sampleRate : 1.0; // NaN and tiny rates count as 1 Hz
    const double length = std::round (fs * 0.03);
    crossfadeLength = length < 2.0 ? 2u : (length > 4.0e9 ? 4000000000u : static_cast<uint32_t> (length));
    const double step = 3.14159265358979323846 / static_cast<double> (crossfadeLength - 1);
    fadeStepCos = std::cos (step);
    fadeStepSin = std::sin (step);

    shortFft.prepare();
    longFft.prepare();
    buildBank (bank, shortFft, longFft);

    slotVoice[0] = slotVoice[1] = 0;
    std::memcpy (headTaps[0], bank.voices[0].headTaps, sizeof (headTaps[0]));
    std::memcpy (headTaps[1], bank.voices[0].headTaps, sizeof (headTaps[1]));
    ready = 1;
    reset();
}

void CabinetConvolver::reset()
{
    std::memset (window, 0, sizeof (window));
    std::memset (tailOut, 0, sizeof (tailOut));
    std::memset (longPrevious, 0, sizeof (longPrevious));
    std::memset (longCurrent, 0, sizeof (longCurrent));
    std::memset (longFrame, 0, sizeof (longFrame));
    std::memset (shortRing, 0, sizeof (shortRing));
    std::memset (longRing, 0, sizeof (longRing));
    std::memset (&shortWork, 0, sizeof (shortWork));
    std::memset (longOut, 0, sizeof (longOut));
    std::memset (longWork, 0, sizeof (longWork));
    std::memset (&longSyncWork, 0, sizeof (longSyncWork));

    blockIndex = 0;
    trigger = 32;
    longPos = shortRingIndex = longRingIndex = activeLong = blocksSinceReset = staggerOffset = 0;
    longPending = longStarted = 0;
    longStep = 0;
    longInFlight = 0;
    longComputed = longActiveValid = shortValid = 3;
    currentSlot = 0;
    requestedVoice = preparingVoice = slotVoice[0];
    dual = crossfading = preparing = switchPath = 0;
    crossfadePos = 0;
    warmup = 0;

    if (! ready)
        return;

    // Zeros shift this convolver's block boundaries against the other channel's, so their heavy
    // steps land on different samples; they add nothing to the output.
    const uint64_t preRoll = (staggerUnit * 272) / 64;
    for (uint64_t i = 0; i < preRoll; ++i)
    {
        window[cabinetHeadLength + blockIndex] = 0.0f;
        if (++blockIndex >= trigger)
            blockStep();
    }
    staggerOffset = preRoll;
}

TORVELL_FORCE_INLINE inline float CabinetConvolver::headOutputAt (int32_t slot, uint64_t index) const
{
    // The newest sample sits at window[32 + index] and meets h[0] = headTaps[slot][31].
    const float y = shortFft.kernels->dot32 (headTaps[slot], window + index + 1);
    return y + tailOut[slot][index];
}

float CabinetConvolver::processSample (float x)
{
    if (! ready)
        return x;
    if (switchPath || slotVoice[currentSlot] != requestedVoice)
        return switchPathSample (x);

    window[cabinetHeadLength + blockIndex] = x;
    const float y = headOutput (currentSlot);
    if (++blockIndex >= trigger)
        blockStep();
    return y;
}

void CabinetConvolver::processRun (const float* in, float* out, uint32_t n)
{
    uint32_t k = 0;
    while (k < n)
    {
        if (! ready || switchPath || slotVoice[currentSlot] != requestedVoice)
        {
            out[k] = processSample (in[k]);
            ++k;
            continue;
        }

        // Up to the next block step the window takes the whole segment first: each output reads
        // only samples up to its own, so the later ones already in place change nothing.
        const uint64_t start = blockIndex;
        const uint32_t segment = framesBeforeStep (start, trigger, n - k);
        std::memcpy (window + cabinetHeadLength + start, in + k, segment * sizeof (float));
        for (uint32_t j = 0; j < segment; ++j)
            out[k + j] = headOutputAt (currentSlot, start + j);
        k += segment;
        blockIndex = start + segment;
        if (blockIndex >= trigger)
            blockStep();
    }
}

float CabinetConvolver::switchPathSample (float x)
{
    if (! crossfading)
    {
        if (preparing && requestedVoice == slotVoice[currentSlot])
        {
            preparing = 0; // the request went back to the heard voice: cancel
            warmup = 0;
            dual = 0;
        }
        else if (preparing && requestedVoice != preparingVoice)
            beginSwitch (requestedVoice);
        else if (! preparing && requestedVoice != slotVoice[currentSlot])
            beginSwitch (requestedVoice);

        if (preparing)
        {
            warmup -= warmup < 2 ? warmup : 2;
            if (warmup == 0)
            {
                crossfading = 1;
                preparing = 0;
                crossfadePos = 0;
                fadeCos = 1.0;
                fadeSin = 0.0;
                completeSwitch();
            }
        }
    }

    window[cabinetHeadLength + blockIndex] = x;
    const float current = headOutput (currentSlot);
    const float incoming = crossfading ? headOutput (1 - currentSlot) : 0.0f;
    if (++blockIndex >= trigger)
        blockStep();

    float y = current;
    if (crossfading)
    {
        // g = 0.5 - 0.5 cos(pi t), t = crossfadePos / (crossfadeLength - 1): 0 first, 1 last.
        const float g = static_cast<float> (0.5 - 0.5 * fadeCos);
        y = current + (incoming - current) * g;
        const double c = fadeCos * fadeStepCos - fadeSin * fadeStepSin;
        fadeSin = fadeSin * fadeStepCos + fadeCos * fadeStepSin;
        fadeCos = c;
        if (++crossfadePos >= crossfadeLength)
        {
            currentSlot = 1 - currentSlot;
            dual = 0;
            crossfading = 0;
            crossfadePos = 0;
        }
    }

    if (preparing)
    {
        warmup = warmup + 1 < warmupLimit ? warmup + 1 : warmupLimit;
        switchPath = 1;
    }
    else
        switchPath = crossfading;
    return y;
}

uint32_t CabinetConvolver::computingSlots() const { return dual ? 3u : bitOf (currentSlot); }

void CabinetConvolver::blockStep()
{
    if (blockIndex < 32)
    {
        longSlice();
        trigger = 32;
        return;
    }

    float* currentBlock = window + cabinetHeadLength;
    std::memcpy (longCurrent + longPos, currentBlock, cabinetHeadLength * sizeof (float));
    longPos += 32;
    if (longPos == 128)
    {
        // The cycle started four blocks ago is complete: its output is heard from the next sample.
        longPending = 0;
        longStarted = 0;
        activeLong = 1 - activeLong;
        longActiveValid = longComputed;
        longInFlight = 0;
        longComputed = 0;
    }
    else if (longPos == 256)
    {
        std::memcpy (longFrame, longPrevious, sizeof (longPrevious));
        std::memcpy (longFrame + cabinetLongPartitionSize, longCurrent, sizeof (longCurrent));
        std::memcpy (longPrevious, longCurrent, sizeof (longCurrent));
        longPending = 1;
        longStarted = 0;
        longStep = 0;
        longInFlight = 0;
        longPos = 0;
    }

    shortRingIndex = (shortRingIndex + 1) % cabinetShortPartitionCount;
    shortFft.transformFrame (window, shortRing[shortRingIndex].re, shortRing[shortRingIndex].im);

    const uint32_t m = computingSlots();
    for (int32_t s = 0; s < 2; ++s)
        if ((m & bitOf (s)) != 0)
            shortStage (s);

    std::memcpy (window, currentBlock, cabinetHeadLength * sizeof (float));
    ++blocksSinceReset;
    blockIndex = 0;
    shortValid = (longActiveValid & m) | (shortValid & ~m);
    trigger = longPending && longStep < 4 ? 16 : 32;
}

void CabinetConvolver::shortStage (int32_t s)
{
    const VoiceData& voice = bank.voices[slotVoice[s]];
    sumPartitions (*shortFft.kernels, shortWork, shortRing, cabinetShortPartitionCount, shortRingIndex, voice.Hshort, 0,
                   cabinetShortPartitionCount, false);
    shortFft.inverse (shortWork.re, shortWork.im);

    float u[cabinetShortPartitionSize];
    shortFft.untwistSecondHalf (shortWork.re, shortWork.im, u);
    const float* longPart = longOut[activeLong][s] + ((longPos + cabinetLongPartitionSize - 128) % cabinetLongPartitionSize);
    for (uint32_t n = 0; n < cabinetShortPartitionSize; ++n)
        tailOut[s][n] = u[n] + longPart[n];
}

void CabinetConvolver::longSlice()
{
    const uint32_t computing = computingSlots();
    switch (longStep)
    {
        case 0:
            longRingIndex = (longRingIndex + 1) % longRingSize;
            longFft.transformFrame (longFrame, longRing[longRingIndex].re, longRing[longRingIndex].im);
            break;
        case 1:
            longInFlight = computing;
            longStarted = 1;
            for (int32_t s = 0; s < 2; ++s)
            {
                if ((longInFlight & bitOf (s)) == 0)
                    continue;
                const VoiceData& voice = bank.voices[slotVoice[s]];
                sumPartitions (*longFft.kernels, longWork[s], longRing, longRingSize, longRingIndex, voice.Hlong, 0, 3,
                               false);
            }
            break;
        case 2:
            longInFlight &= computing;
            for (int32_t s = 0; s < 2; ++s)
            {
                if ((longInFlight & bitOf (s)) == 0)
                    continue;
                const VoiceData& voice = bank.voices[slotVoice[s]];
                sumPartitions (*longFft.kernels, longWork[s], longRing, longRingSize, longRingIndex, voice.Hlong, 3,
                               cabinetLongPartitionCount, true);
            }
            break;
        default:
            longInFlight &= computing;
            for (int32_t s = 0; s < 2; ++s)
            {
                if ((longInFlight & bitOf (s)) == 0)
                    continue;
                longFft.inverse (longWork[s].re, longWork[s].im);
                longFft.untwistSecondHalf (longWork[s].re, longWork[s].im, longOut[1 - activeLong][s]);
            }
            longComputed |= longInFlight;
            break;
    }
    ++longStep;
}

void CabinetConvolver::computeLongNow (int32_t s, uint64_t ringEntry, float* dest)
{
    const VoiceData& voice = bank.voices[slotVoice[s]];
    sumPartitions (*longFft.kernels, longSyncWork, longRing, longRingSize, ringEntry % longRingSize, voice.Hlong, 0,
                   cabinetLongPartitionCount, false);
    longFft.inverse (longSyncWork.re, longSyncWork.im);
    longFft.untwistSecondHalf (longSyncWork.re, longSyncWork.im, dest);
}

void CabinetConvolver::beginSwitch (uint32_t v)
{
    const uint32_t voice = v > 7 ? 7u : v;
    const int32_t o = 1 - currentSlot;
    const uint32_t b = bitOf (o);
    slotVoice[o] = voice;
    std::memcpy (headTaps[o], bank.voices[voice].headTaps, sizeof (headTaps[o]));
    dual = 1;
    switchPath = 1;
    preparingVoice = voice;
    longInFlight &= ~b;
    longComputed &= ~b;
    longActiveValid &= ~b;
    shortValid &= ~b;
    crossfadePos = 0;
    const uint64_t processed = blockIndex + 32 * blocksSinceReset - staggerOffset;
    warmup = processed < warmupLimit ? processed : warmupLimit;
    if (warmup == 0)
    {
        crossfading = 1;
        preparing = 0;
        fadeCos = 1.0;
        fadeSin = 0.0;
        completeSwitch();
    }
    else
    {
        preparing = 1;
        crossfading = 0;
    }
}

void CabinetConvolver::completeSwitch()
{
    // Whatever the regular schedule has not yet computed for the incoming slot is done now.
    const int32_t o = 1 - currentSlot;
    const uint32_t b = bitOf (o);
    if ((longActiveValid & b) == 0)
    {
        const uint64_t entry = longPending && longStep > 0 ? (longRingIndex + longRingSize - 1) % longRingSize
                                                            : longRingIndex;
        computeLongNow (o, entry, longOut[activeLong][o]);
        longActiveValid |= b;
        shortValid &= ~b;
    }
    if ((shortValid & b) == 0)
    {
        shortStage (o);
        shortValid |= b;
    }
    if (longPending && longStarted && ((longInFlight | longComputed) & b) == 0)
    {
        computeLongNow (o, longRingIndex, longOut[1 - activeLong][o]);
        longComputed |= b;
    }
}

} // namespace torvell
