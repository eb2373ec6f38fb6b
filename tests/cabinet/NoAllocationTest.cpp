/*
 * Runs the convolver for 20000 samples and checks that operator new is not called once it is
 * prepared. The replaced operators serve the whole program, so allocations are counted only
 * between the two writes to counting.
 */
#include "cabinet/CabinetConvolver.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

// Counts every allocation made through operator new while counting is switched on.
namespace
{
std::atomic<bool> counting { false };
std::atomic<long> allocations { 0 };

void* allocate (std::size_t size)
{
    if (counting.load())
        ++allocations;
    // malloc may return null for size 0, but operator new must return a non-null pointer.
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
} // namespace

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }

namespace torvell
{
namespace
{

TEST (CabinetConvolverMemory, NothingIsAllocatedAfterPrepare)
{
    auto c = std::make_unique<CabinetConvolver>();
    c->prepare (48000.0);
    c->staggerUnit = 32;

    counting = true;
    c->reset();
    for (int i = 0; i < 20000; ++i)
    {
        // Requests voices 0 to 6 while samples run; at 15000 a reset follows directly on the
        // request for voice 5.
        if (i % 3000 == 0)
            c->setRequestedVoice ((i / 3000) % 8);
        if (i == 15000)
            c->reset();
        c->processSample (0.25f * float ((i * 7919) % 200 - 100) / 100.0f);
    }
    // Switched off before the check, since GoogleTest may allocate.
    counting = false;
    EXPECT_EQ (allocations.load(), 0);
}

} // namespace
} // namespace torvell
