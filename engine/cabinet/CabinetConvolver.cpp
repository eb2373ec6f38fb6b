/*
 * Convolves one channel with a speaker response without delay and fades to another response on
 * request. Each output is a direct 32-tap sum over window plus a tail that blockStep has worked
 * out beforehand. Both slots share the input spectra in the two rings, so a second voice costs
 * only more sums and inverse transforms. The masks longInFlight, longComputed, longActiveValid and
 * shortValid record which results belong to a slot's present voice, and completeSwitch fills the
 * gaps before a fade. Until prepare has run, samples pass through unchanged.
 */
#include "cabinet/CabinetConvolver.h"

#include "Pi.h"
#include "Ramps.h"
#include "convolution/FramesBeforeStep.h"
#include "convolution/PartitionSum.h"

#include <cmath>
#include <cstring>

namespace torvell
{

namespace
{

constexpr uint64_t warmupLimit = cabinetResponseLength;
constexpr uint32_t blockSize = cabinetShortPartitionSize;
// The long stage's work for one partition is four slices, one per block, each run at sample 16.
constexpr uint32_t longSliceCount = 4;
// Must stay below blockSize: blockStep tells a slice from a block end by blockIndex alone.
constexpr uint32_t longSliceSample = 16;
// The second slice sums the first three long partitions, the third the rest.
constexpr uint32_t longPartitionsInSecondSlice = 3;
// A long cycle's output starts to be heard when half a long partition of new input has come in.
constexpr uint32_t longHalf = cabinetLongPartitionSize / 2;
constexpr uint64_t preRollSixtyFourthsPerStaggerUnit = 272;

uint32_t bitOf (int32_t slot) { return 1u << slot; }

} // namespace

void CabinetConvolver::prepare (double sampleRate)
{
    const double fs = sampleRate > 1.0 ? sampleRate : 1.0; // NaN and tiny rates count as 1 Hz
    crossfadeLength = roundedLength (fs, 0.03, 2);
    // The fade's last sample has to land on pi, hence length minus 1, which needs a length of at
    // least 2.
    const double step = pi / static_cast<double> (crossfadeLength - 1);
    fadeStepCos = std::cos (step);
    fadeStepSin = std::sin (step);

    shortFft.prepare();
    longFft.prepare();
    buildBank (bank, shortFft, longFft);

    slotVoice[0] = slotVoice[1] = 0;
    std::memcpy (headTaps[0], bank.voices[0].headTaps, sizeof (headTaps[0]));
    std::memcpy (headTaps[1], bank.voices[0].headTaps, sizeof (headTaps[1]));
    // Set before reset, which would otherwise return ahead of the stagger zeros.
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
    trigger = blockSize;
    longPos = shortRingIndex = longRingIndex = activeLong = blocksSinceReset = staggerOffset = 0;
    longPending = longStarted = 0;
    longStep = 0;
    longInFlight = 0;
    longComputed = longActiveValid = shortValid = bothSlots;
    currentSlot = 0;
    // Slot 0 becomes the heard one with the voice it holds, and that voice the requested one; a
    // request made before reset is dropped.
    requestedVoice = preparingVoice = slotVoice[0];
    voiceSwitch = VoiceSwitch::steady;
    crossfadePos = 0;
    warmup = 0;

    if (! ready)
        return;

    // Zeros shift this convolver's block boundaries against the other channel's, so their heavy
    // steps land on different samples; they add nothing to the output.
    const uint64_t preRoll = (staggerUnit * preRollSixtyFourthsPerStaggerUnit) / 64;
    // With 136 zeros, four block steps bring longPos to 128 and swap the long buffers once, both
    // still silent; the last eight leave blockIndex at 8.
    for (uint64_t i = 0; i < preRoll; ++i)
    {
        window[cabinetHeadLength + blockIndex] = 0.0f;
        if (++blockIndex >= trigger)
            blockStep();
    }
    staggerOffset = preRoll;
}

// The tail covers the response from sample 32 on, so it needs no input from the current block and
// is ready for all 32 indexes.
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
    if (voiceSwitch != VoiceSwitch::steady || slotVoice[currentSlot] != requestedVoice)
        return switchPathSample (x);

    window[cabinetHeadLength + blockIndex] = x;
    // Read before blockStep, which shifts window and overwrites tailOut.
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
        if (! ready || voiceSwitch != VoiceSwitch::steady || slotVoice[currentSlot] != requestedVoice)
        {
            out[k] = processSample (in[k]);
            ++k;
            continue;
        }

        // Up to the next block step the window takes the whole segment first: each output reads
        // only samples up to its own, so the later ones already in place change nothing.
        const uint64_t start = blockIndex;
        const uint32_t segment = framesBeforeStep (start, trigger, n - k);
        // Copying the whole segment before any output is written is also what lets in and out be
        // the same buffer.
        std::memcpy (window + cabinetHeadLength + start, in + k, segment * sizeof (float));
        shortFft.kernels->headRun (headTaps[currentSlot], window + start, tailOut[currentSlot] + start, out + k, segment);
        k += segment;
        blockIndex = start + segment;
        if (blockIndex >= trigger)
            blockStep();
    }
}

// Handles a sample while a change of voice is asked for or under way. Requests are looked at only
// outside a fade; one that arrives during a fade waits until it ends, and then starts a switch of
// its own.
float CabinetConvolver::switchPathSample (float x)
{
    if (voiceSwitch != VoiceSwitch::crossfading)
    {
        const bool warming = voiceSwitch == VoiceSwitch::warming;
        if (warming && requestedVoice == slotVoice[currentSlot])
        {
            voiceSwitch = VoiceSwitch::steady; // the request went back to the heard voice: cancel
            warmup = 0;
        }
        else if (warming && requestedVoice != preparingVoice)
            beginSwitch (requestedVoice);
        else if (! warming && requestedVoice != slotVoice[currentSlot])
            beginSwitch (requestedVoice);

        if (voiceSwitch == VoiceSwitch::warming)
        {
            // Two off here and one back at the end make a net fall of one per sample: 5 becomes 3,
            // then 4.
            warmup -= warmup < 2 ? warmup : 2;
            if (warmup == 0)
            {
                voiceSwitch = VoiceSwitch::crossfading;
                crossfadePos = 0;
                fadeCos = 1.0;
                fadeSin = 0.0;
                // Must precede the incoming slot's headOutput below, which reads the tail filled
                // in here.
                completeSwitch();
            }
        }
    }

    window[cabinetHeadLength + blockIndex] = x;
    const float current = headOutput (currentSlot);
    const bool crossfading = voiceSwitch == VoiceSwitch::crossfading;
    const float incoming = crossfading ? headOutput (1 - currentSlot) : 0.0f;
    if (++blockIndex >= trigger)
        blockStep();

    float y = current;
    if (crossfading)
    {
        // g = 0.5 - 0.5 cos(pi t), t = crossfadePos / (crossfadeLength - 1): 0 first, 1 last.
        const float g = static_cast<float> (0.5 - 0.5 * fadeCos);
        // With a crossfadeLength of 5 the step is pi / 4 and g runs 0, 0.146, 0.5, 0.854, 1.
        y = current + (incoming - current) * g;
        // Held in c because the next line still needs the old fadeCos.
        const double c = fadeCos * fadeStepCos - fadeSin * fadeStepSin;
        fadeSin = fadeSin * fadeStepCos + fadeCos * fadeStepSin;
        fadeCos = c;
        if (++crossfadePos >= crossfadeLength)
        {
            // The blockStep above still ran for both slots, so if a block ended on this sample,
            // the slot heard from now on already has its tail.
            currentSlot = 1 - currentSlot;
            voiceSwitch = VoiceSwitch::steady;
            crossfadePos = 0;
        }
    }

    if (voiceSwitch == VoiceSwitch::warming)
        warmup = warmup + 1 < warmupLimit ? warmup + 1 : warmupLimit;
    return y;
}

// While a switch is under way both slots compute; otherwise only the heard one.
uint32_t CabinetConvolver::computingSlots() const
{
    return voiceSwitch != VoiceSwitch::steady ? bothSlots : bitOf (currentSlot);
}

// Runs whenever blockIndex reaches trigger: at sample 16 for a slice of the long stage, at 32 for
// the block's end, where the new block joins the history and the tails for the next block are
// made.
void CabinetConvolver::blockStep()
{
    if (blockIndex < blockSize)
    {
        longSlice();
        trigger = blockSize;
        return;
    }

    float* currentBlock = window + cabinetHeadLength;
    std::memcpy (longCurrent + longPos, currentBlock, cabinetHeadLength * sizeof (float));
    longPos += blockSize;
    // The long stage starts at response sample 384, so a 256-sample partition completed at time T
    // is first heard at T + 384 - 256 = T + 128. That leaves four blocks, one for each slice.
    if (longPos == longHalf)
    {
        // The cycle started four blocks ago is complete: its output is heard from the next sample.
        longPending = 0;
        longStarted = 0;
        activeLong = 1 - activeLong;
        // A slot that missed a slice is not valid in this buffer. shortStage may still add its
        // stale output, which is why shortValid is derived from this mask below.
        longActiveValid = longComputed;
        longInFlight = 0;
        longComputed = 0;
    }
    else if (longPos == cabinetLongPartitionSize)
    {
        // longPrevious goes into the frame before it is overwritten two lines down.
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
    // Needs the previous and the current block side by side, so it comes before the shift of
    // window below.
    shortFft.transformFrame (window, shortRing[shortRingIndex].re, shortRing[shortRingIndex].im);

    const uint32_t m = computingSlots();
    for (int32_t s = 0; s < 2; ++s)
        if ((m & bitOf (s)) != 0)
            shortStage (s);

    std::memcpy (window, currentBlock, cabinetHeadLength * sizeof (float));
    ++blocksSinceReset;
    blockIndex = 0;
    shortValid = (longActiveValid & m) | (shortValid & ~m);
    trigger = longPending && longStep < longSliceCount ? longSliceSample : blockSize;
}

void CabinetConvolver::shortStage (int32_t s)
{
    const VoiceData& voice = bank.voices[slotVoice[s]];
    sumPartitions (*shortFft.kernels, shortWork, shortRing, cabinetShortPartitionCount, shortRingIndex, voice.Hshort, 0,
                   cabinetShortPartitionCount, false);
    float u[cabinetShortPartitionSize];
    shortFft.inverseSecondHalf (shortWork.re, shortWork.im, u);
    // Picks the 32 samples of the heard long buffer that match the next block: longPos 128, just
    // after the swap, gives offset 0; 96 more samples, wrapped round to longPos 224, give 96;
    // longPos 0 gives 128.
    const float* longPart = longOut[activeLong][s] + ((longPos + cabinetLongPartitionSize - longHalf) % cabinetLongPartitionSize);
    for (uint32_t n = 0; n < cabinetShortPartitionSize; ++n)
        tailOut[s][n] = u[n] + longPart[n];
}

// Slice 0 transforms the new frame, 1 and 2 build up the products in longWork, and 3 writes the
// output to the buffer not yet heard. longWork must survive from slice to slice.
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
            // The slots of this cycle are fixed here. Later slices can only drop one, since a slot
            // that joined late would lack the first three partitions.
            longInFlight = computing;
            longStarted = 1;
            for (int32_t s = 0; s < 2; ++s)
            {
                if ((longInFlight & bitOf (s)) == 0)
                    continue;
                const VoiceData& voice = bank.voices[slotVoice[s]];
                sumPartitions (*longFft.kernels, longWork[s], longRing, longRingSize, longRingIndex, voice.Hlong, 0,
                               longPartitionsInSecondSlice, false);
            }
            break;
        case 2:
            longInFlight &= computing;
            for (int32_t s = 0; s < 2; ++s)
            {
                if ((longInFlight & bitOf (s)) == 0)
                    continue;
                const VoiceData& voice = bank.voices[slotVoice[s]];
                sumPartitions (*longFft.kernels, longWork[s], longRing, longRingSize, longRingIndex, voice.Hlong,
                               longPartitionsInSecondSlice, cabinetLongPartitionCount, true);
            }
            break;
        default:
            longInFlight &= computing;
            for (int32_t s = 0; s < 2; ++s)
            {
                if ((longInFlight & bitOf (s)) == 0)
                    continue;
                longFft.inverseSecondHalf (longWork[s].re, longWork[s].im, longOut[1 - activeLong][s]);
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
    longFft.inverseSecondHalf (longSyncWork.re, longSyncWork.im, dest);
}

void CabinetConvolver::beginSwitch (uint32_t v)
{
    const uint32_t voice = v > speakerVoiceCount - 1 ? speakerVoiceCount - 1 : v;
    const int32_t o = 1 - currentSlot;
    const uint32_t b = bitOf (o);
    slotVoice[o] = voice;
    std::memcpy (headTaps[o], bank.voices[voice].headTaps, sizeof (headTaps[o]));
    preparingVoice = voice;
    // Anything computed or half summed for this slot used its former voice, so all four masks
    // forget it.
    longInFlight &= ~b;
    longComputed &= ~b;
    longActiveValid &= ~b;
    shortValid &= ~b;
    crossfadePos = 0;
    // Counts real input only: on the right channel just after reset this is 8 + 32 x 4 - 136 = 0,
    // and the fade starts at once.
    const uint64_t processed = blockIndex + blockSize * blocksSinceReset - staggerOffset;
    warmup = processed < warmupLimit ? processed : warmupLimit;
    if (warmup == 0)
    {
        voiceSwitch = VoiceSwitch::crossfading;
        fadeCos = 1.0;
        fadeSin = 0.0;
        completeSwitch();
    }
    else
        voiceSwitch = VoiceSwitch::warming;
}

void CabinetConvolver::completeSwitch()
{
    // Whatever the regular schedule has not yet computed for the incoming slot is done now.
    const int32_t o = 1 - currentSlot;
    const uint32_t b = bitOf (o);
    if ((longActiveValid & b) == 0)
    {
        // Once slice 0 has stored a new frame, the heard output still belongs to the entry before
        // it. With longRingIndex 5 that is entry 4 and the six before it, back to 6, which
        // survives because the ring has eight entries for seven partitions.
        const uint64_t entry = longPending && longStep > 0 ? (longRingIndex + longRingSize - 1) % longRingSize
                                                            : longRingIndex;
        computeLongNow (o, entry, longOut[activeLong][o]);
        longActiveValid |= b;
        // The tail was summed with a long part that has just been replaced, so it has to be
        // redone.
        shortValid &= ~b;
    }
    if ((shortValid & b) == 0)
    {
        shortStage (o);
        shortValid |= b;
    }
    // The running cycle is past its first summing slice without this slot, so its output is made
    // here in one go. Before that slice nothing is needed, as the slot will join the cycle there.
    if (longPending && longStarted && ((longInFlight | longComputed) & b) == 0)
    {
        computeLongNow (o, longRingIndex, longOut[1 - activeLong][o]);
        longComputed |= b;
    }
}

} // namespace torvell
