#include "SchedulePhase.h"

#include <atomic>

namespace torvell
{

namespace
{

// Bit s set while slot s is held. Slots from 64 on are handed out uncounted, all at one phase.
std::atomic<uint64_t> heldSlots { 0 };
constexpr uint32_t countedSlots = 64;

} // namespace

uint32_t claimScheduleSlot()
{
    uint64_t held = heldSlots.load (std::memory_order_relaxed);
    for (;;)
    {
        if (held == ~uint64_t { 0 })
            return countedSlots;
        const uint64_t lowestFree = ~held & (held + 1);
        if (heldSlots.compare_exchange_weak (held, held | lowestFree, std::memory_order_relaxed))
            return static_cast<uint32_t> (__builtin_ctzll (lowestFree));
    }
}

void releaseScheduleSlot (uint32_t slot)
{
    if (slot < countedSlots)
        heldSlots.fetch_and (~(uint64_t { 1 } << slot), std::memory_order_relaxed);
}

namespace
{

// The low bits of v, `count` of them, in reverse order.
uint32_t reversedBits (uint32_t v, uint32_t count)
{
    uint32_t r = 0;
    for (uint32_t k = 0; k < count; ++k, v /= 2)
        r = 2 * r + (v & 1);
    return r;
}

uint32_t log2Of (uint32_t powerOfTwo) { return static_cast<uint32_t> (__builtin_ctz (powerOfTwo)); }

} // namespace

uint32_t schedulePhase (uint32_t slot, uint32_t period)
{
    // The heavy steps of the shortest schedules repeat every 256 samples: the first eight slots
    // spread over that cycle (0, 1/2, 1/4, 3/4, 1/8, ... of it), the next ones over the longer
    // schedules' cycle in steps of 256.
    constexpr uint32_t shortCycle = 256;
    const uint32_t blocks = (period < shortCycle ? period : shortCycle) / 32;
    const uint32_t withinShort = 32 * reversedBits (slot % blocks, log2Of (blocks));
    if (period <= shortCycle)
        return withinShort;
    const uint32_t cycles = period / shortCycle;
    return withinShort + shortCycle * reversedBits ((slot / blocks) % cycles, log2Of (cycles));
}

} // namespace torvell
