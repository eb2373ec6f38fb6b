#include "spatial/SpatialStereo.h"

#include "Ramps.h"
#include "convolution/FramesBeforeStep.h"
#include "convolution/PartitionSum.h"
#include "convolution/PartitionSpectrum.h"
#include "SpatialResponses.h"

#include <cstring>

namespace torvell
{

using resources::spatialResponseLeft;
using resources::spatialResponseLength;
using resources::spatialResponseRight;

void SpatialStereo::prepare (double rate)
{
    sampleRate = rate > 1.0 ? rate : 1.0;
    rampSteps = roundedLength (sampleRate, 0.015, 1);

    const float* responses[2] = { spatialResponseLeft, spatialResponseRight };
    constexpr auto length = static_cast<uint32_t> (spatialResponseLength);
    for (uint32_t c = 0; c < 2; ++c)
        for (uint32_t k = 0; k < spatialBlock; ++k)
            headTaps[c][k] = static_cast<float> (responseGain * static_cast<double> (responses[c][spatialBlock - 1 - k]));

    shortFft.prepare();
    float frame[2 * spatialBlock];
    for (uint32_t c = 0; c < 2; ++c)
        for (uint32_t p = 0; p < shortPartitions; ++p)
            makePartitionSpectrum (shortFft, responses[c], length, spatialBlock * (p + 1), responseGain, frame,
                                   shortPartitionSpectra[c][p]);

    mid.prepare (spatialResponseLeft, spatialResponseRight, length, responseGain);
    longStage.prepare (spatialResponseLeft, spatialResponseRight, length, responseGain);

    ready = true;
    reset();
    clearWetRamp();
}

void SpatialStereo::reset()
{
    std::memset (history, 0, sizeof (history));
    std::memset (tailOut, 0, sizeof (tailOut));
    std::memset (shortRing, 0, sizeof (shortRing));
    std::memset (longSegment, 0, sizeof (longSegment));
    shortRingIndex = 0;
    mid.reset();
    longStage.reset();
    blockIndex = 0;
    trigger = spatialBlock;

    // Zeros that shift this convolver's block boundaries against the cabinets' (reset at the same
    // moment) and against other instances' convolvers, so their heavy steps land on different
    // samples. They add nothing to the output.
    for (uint32_t i = 0; i < preRoll + schedulePhase; ++i)
        feed (0.0f);
}

void SpatialStereo::clearWetRamp()
{
    rampCountdown = 0;
    wet = 0.0f;
    wetTarget = 0.0f;
    wetStep = 0.0f;
    on = false;
}

void SpatialStereo::setOn (bool shouldBeOn)
{
    if (shouldBeOn == on)
        return;
    on = shouldBeOn;
    // From silence nothing from before may be heard; during a fade-out the tail carries on.
    if (on && wet <= 1.0e-9f)
        reset();
    wetTarget = on ? 1.0f : 0.0f;
    rampCountdown = rampSteps;
    wetStep = (wetTarget - wet) / static_cast<float> (rampSteps > 0 ? rampSteps : 1u);
}

TORVELL_FORCE_INLINE inline void SpatialStereo::headOutputsAt (uint64_t i, float& y0, float& y1) const
{
    // The newest sample meets the first tap: window history[i + 1 .. i + 32].
    float y[2];
    shortFft.kernels->dot32Pair (headTaps[0], headTaps[1], history + i + 1, y);
    y0 = y[0] + tailOut[0][i];
    y1 = y[1] + tailOut[1][i];
}

void SpatialStereo::process (float& left, float& right)
{
    if (! ready)
        return;

    if (rampCountdown > 0)
    {
        wet += wetStep;
        if (--rampCountdown == 0)
            wet = wetTarget;
    }

    if (wet <= 1.0e-9f && ! on)
        return;

    const uint64_t i = blockIndex;
    history[spatialBlock + i] = left + right;

    float y0 = 0.0f;
    float y1 = 0.0f;
    headOutputsAt (i, y0, y1);

    blockIndex = i + 1;
    if (blockIndex >= trigger)
        triggerStep();

    left += y0 * wet;
    right += y1 * wet;
}

void SpatialStereo::processRun (float* left, float* right, uint32_t n)
{
    if (! ready || (! on && rampCountdown == 0 && wet <= 1.0e-9f))
        return; // silent for every frame of the run, as process would find frame by frame

    uint32_t k = 0;
    while (k < n)
    {
        if (rampCountdown > 0 || ! on)
        {
            process (left[k], right[k]);
            ++k;
            continue;
        }

        // On, with the wet gain at rest: up to the next step the history takes the whole segment
        // first; each output's window ends at its own sample, so the later ones change nothing.
        const uint64_t start = blockIndex;
        const uint32_t segment = framesBeforeStep (start, trigger, n - k);
        float* newest = history + spatialBlock + start;
        for (uint32_t j = 0; j < segment; ++j)
            newest[j] = left[k + j] + right[k + j];
        float y[2][spatialBlock];
        for (uint32_t c = 0; c < 2; ++c)
            shortFft.kernels->headRun (headTaps[c], history + start, tailOut[c] + start, y[c], segment);
        for (uint32_t j = 0; j < segment; ++j)
        {
            left[k + j] += y[0][j] * wet;
            right[k + j] += y[1][j] * wet;
        }

        blockIndex = start + segment;
        if (blockIndex >= trigger)
            triggerStep();
        k += segment;
    }
}

void SpatialStereo::feed (float sum)
{
    history[spatialBlock + blockIndex] = sum;
    ++blockIndex;
    if (blockIndex >= trigger)
        triggerStep();
}

void SpatialStereo::triggerStep()
{
    // Slices of the long stage run at sample 8, of the mid stage at sample 16, away from the
    // full-block step at 32, so no sample carries two heavy steps.
    if (blockIndex >= spatialBlock)
    {
        blockStep();
        return;
    }
    if (blockIndex == 8 && longStage.pending)
        longStage.runSlice();
    if (blockIndex == 16 && mid.pending)
        mid.runSlice();

    trigger = longStage.pending && blockIndex < 8 ? 8 : spatialBlock;
    if (mid.pending && blockIndex < 16 && trigger > 16)
        trigger = 16;
}

void SpatialStereo::blockStep()
{
    const float* current = history + spatialBlock;
    mid.collect (current);
    longStage.collect (current);

    shortRingIndex = (shortRingIndex + 1) % shortPartitions;
    shortFft.transformFrame (history, shortRing[shortRingIndex].re, shortRing[shortRingIndex].im);

    ComplexSpectrum<spatialBlock> y[2];
    sumPartitionsPair (*shortFft.kernels, y[0], y[1], shortRing, shortPartitions, shortRingIndex,
                       shortPartitionSpectra[0], shortPartitionSpectra[1], 0, shortPartitions);
    for (uint32_t c = 0; c < 2; ++c)
    {
        const float* midPart = mid.dueSegment (c);
        const float* longPart = longStage.dueSegment (c);
        for (uint32_t n = 0; n < spatialBlock; ++n)
            longSegment[c][n] = midPart[n] + longPart[n];

        shortFft.inverseSecondHalf (y[c].re, y[c].im, tailOut[c]);
        for (uint32_t n = 0; n < spatialBlock; ++n)
            tailOut[c][n] += longSegment[c][n];
    }

    std::memcpy (history, current, spatialBlock * sizeof (float));
    blockIndex = 0;
    trigger = longStage.pending ? 8 : (mid.pending ? 16 : spatialBlock);
}

} // namespace torvell
