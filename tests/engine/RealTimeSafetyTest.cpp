#include "EngineFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <pthread.h>
#include <dlfcn.h>

// Counts every C++ heap allocation in this test program while `watching` is set, so a run call
// that allocates (directly or through the standard library) is caught.
namespace
{
std::atomic<bool> watching { false };
std::atomic<int> allocations { 0 };
std::atomic<int> locks { 0 };
} // namespace

// Every form below allocates with malloc and frees with free; optimising builds of GCC cannot see
// that the replaced new and delete pair up and warn about a mismatch that is not there.
#if defined(__GNUC__) && ! defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void* operator new (std::size_t size)
{
    if (watching.load())
        ++allocations;
    if (void* p = std::malloc (size > 0 ? size : 1))
        return p;
    throw std::bad_alloc();
}

void* operator new[] (std::size_t size) { return operator new (size); }

// The engine itself allocates with the non-throwing form, so it is counted and paired too.
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    if (watching.load())
        ++allocations;
    return std::malloc (size > 0 ? size : 1);
}

void* operator new[] (std::size_t size, const std::nothrow_t& tag) noexcept { return operator new (size, tag); }
void operator delete (void* p, const std::nothrow_t&) noexcept { std::free (p); }
void operator delete[] (void* p, const std::nothrow_t&) noexcept { std::free (p); }
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }

#if defined(__GNUC__) && ! defined(__clang__)
#pragma GCC diagnostic pop
#endif

// Mutex locks taken by this program are counted the same way; the real function does the work.
extern "C" int pthread_mutex_lock (pthread_mutex_t* mutex)
{
    using LockFn = int (*) (pthread_mutex_t*);
    static const auto real = reinterpret_cast<LockFn> (dlsym (RTLD_NEXT, "pthread_mutex_lock"));
    if (watching.load())
        ++locks;
    return real (mutex);
}

namespace torvell
{
namespace
{

class RealTimeSafety : public ::testing::Test
{
protected:
    // Runs `frames` frames in blocks of `block` while counting, with buffers made beforehand.
    void runWatched (test::EngineHarness& h, size_t frames, size_t block)
    {
        std::vector<float> l (block), r (block);
        for (size_t start = 0; start < frames; start += block)
        {
            for (size_t i = 0; i < block; ++i)
            {
                l[i] = 0.5f * static_cast<float> (((start + i) * 7919) % 200) / 200.0f - 0.25f;
                r[i] = -l[i];
            }
            h.connectAudio (l, r);
            watching = true;
            h.runFrames (static_cast<uint32_t> (block));
            watching = false;
        }
    }
};

TEST_F (RealTimeSafety, SelfCheckCountsAnAllocationAndALock)
{
    watching = true;
    auto* p = new int (3);
    pthread_mutex_t m = PTHREAD_MUTEX_INITIALIZER;
    pthread_mutex_lock (&m);
    pthread_mutex_unlock (&m);
    watching = false;
    delete p;
    EXPECT_EQ (allocations.exchange (0), 1);
    EXPECT_EQ (locks.exchange (0), 1);
}

TEST_F (RealTimeSafety, RunNeitherAllocatesNorLocksWithEveryStageActive)
{
    test::EngineHarness h;
    h.control (portSpatialStereo) = 1.0f;
    h.control (portAc30DriveDb) = 10.0f;
    h.control (portEqLowGainDb) = 6.0f;
    allocations = 0;
    locks = 0;

    for (size_t block : { 1u, 17u, 32u, 64u, 256u, 1000u, 4096u })
        runWatched (h, 8192, block);

    // Voice switches, mode and position fades, power off and on, a reset.
    const std::pair<Port, float> changes[] = { { portSpeakerVoiceL, 6.0f }, { portSpeakerVoiceR, 3.0f },
                                               { portAmpMode, 0.0f }, { portEqPosition, 1.0f },
                                               { portBoosterMode, 0.0f }, { portEnabled, 0.0f },
                                               { portEnabled, 1.0f }, { portReset, 1.0f },
                                               { portSpeakerOn, 0.0f }, { portSpeakerOn, 1.0f } };
    for (const auto& [port, value] : changes)
    {
        h.control (port) = value;
        runWatched (h, 4096, 64);
    }

    EXPECT_EQ (allocations.load(), 0);
    EXPECT_EQ (locks.load(), 0);
}

} // namespace
} // namespace torvell
