#pragma once

#include "convolution/ComplexSpectrum.h"
#include "convolution/FoldedFft.h"
#include "spatial/SpatialStage.h"

#include <cstdint>

namespace torvell
{

// Stereo ambience: the sum L + R convolved with two decorrelated 6000-sample noise responses, one
// per side, added to both channels through a 15 ms wet ramp. Zero latency: a 32-tap direct head,
// then stages of 32, 256 and 1024-sample partitions whose output arrives exactly when due.
// The two longer stages spread their transforms over many blocks, at samples 16 and 8.
struct SpatialStereo
{
    static constexpr uint32_t shortPartitions = 11;
    static constexpr uint32_t preRoll = 4;
    uint32_t schedulePhase = 0; // zeros fed at each reset after the pre-roll: the instance's phase
    static constexpr double responseGain = 0.01;

    float history[2 * spatialBlock] {}; // previousBlock (first 32), then currentBlock
    float headTaps[2][spatialBlock] {}; // per channel, the first 32 taps reversed
    float tailOut[2][spatialBlock] {}; // frequency-domain contribution to the current block
    uint64_t blockIndex {};
    uint64_t trigger = spatialBlock;
    FoldedFft<spatialBlock> shortFft {};
    ComplexSpectrum<spatialBlock> shortPartitionSpectra[2][shortPartitions] {};
    ComplexSpectrum<spatialBlock> shortRing[shortPartitions] {};
    float longSegment[2][spatialBlock] {}; // mid and long output due in the current block
    uint64_t shortRingIndex {};
    SpatialMidStage mid {};
    SpatialLongStage longStage {};

    double sampleRate = 1.0;
    uint32_t rampSteps = 1;
    uint32_t rampCountdown = 0;
    float wet = 0.0f;
    float wetTarget = 0.0f;
    float wetStep = 0.0f;
    bool on = false;
    bool ready = false;

    void prepare (double rate);

    // Clears the signal state and feeds the pre-roll; the wet ramp is left alone.
    void reset();

    // What activate does after reset: silent, off, no ramp running.
    void clearWetRamp();

    // Once per block. Switching on from silence starts from a cleared convolver.
    void setOn (bool shouldBeOn);

    void process (float& left, float& right);

    // process over n frames of the two channels, in place.
    void processRun (float* left, float* right, uint32_t n);

private:
    // Both channels' responses to the frame at index i of the block: the head from the history
    // window ending at that frame, plus the tail stages' share.
    void headOutputsAt (uint64_t i, float& y0, float& y1) const;
    void feed (float sum);
    void triggerStep();
    void blockStep();
};

} // namespace torvell
