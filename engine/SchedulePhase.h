#pragma once

#include <cstdint>

namespace torvell
{

// Instances in one process run their convolution schedules at different phases, so that many of
// them in one thread, one per track, do their heavy steps on different blocks instead of all on the
// same ones. Each live instance holds a slot; a new instance takes the lowest free one, so a process
// with a single instance always runs it at phase 0, and the same sequence of instances gets the same
// phases. Slots are taken and given back only by instantiate and cleanup, never while processing.
uint32_t claimScheduleSlot();
void releaseScheduleSlot (uint32_t slot);

// How many zero samples a convolver whose schedule repeats every `period` samples (a power of two
// from 32 up) is fed at each reset for the given slot: a whole number of 32-sample blocks below the
// period. The first eight slots spread evenly over 256 samples, by halves, then quarters and
// eighths; later ones over longer periods in steps of 256.
uint32_t schedulePhase (uint32_t slot, uint32_t period);

} // namespace torvell
