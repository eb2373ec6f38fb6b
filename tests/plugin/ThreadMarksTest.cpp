// The VST3 client's mark of the threads applying a host's parameter change (the build patches it
// into the client from shell/juce_patches/ThreadMarks.h): a mark belongs to the thread that made
// it, so a change on one thread never silences a change made at the same time on another.
#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace juce
{
#include "../../shell/juce_patches/ThreadMarks.h"
} // namespace juce

namespace
{

using juce::InParameterChangedCallbackSetter;
using juce::TorvellThreadMarks;

bool markedOnAnotherThread (const TorvellThreadMarks& marks)
{
    bool seen = true;
    std::thread ([&] { seen = static_cast<bool> (marks); }).join();
    return seen;
}

TEST (ThreadMarks, BelongToTheThreadThatMadeThemForTheLifeOfTheSetter)
{
    TorvellThreadMarks marks;
    EXPECT_FALSE (marks);
    {
        const InParameterChangedCallbackSetter setter (marks);
        EXPECT_TRUE (marks);
        EXPECT_FALSE (markedOnAnotherThread (marks));
        bool otherMarkedItself = false;
        std::thread ([&] {
            const InParameterChangedCallbackSetter other (marks);
            otherMarkedItself = static_cast<bool> (marks);
        }).join();
        EXPECT_TRUE (otherMarkedItself);
        EXPECT_TRUE (marks) << "another thread's setter ending took this thread's mark";
    }
    EXPECT_FALSE (marks);
    marks = false; // as the client does for the thread that creates a component
    EXPECT_FALSE (marks);
}

// With every slot held by other threads a setter leaves its thread unmarked and takes nothing
// from the others when it ends; a slot freed is used again.
TEST (ThreadMarks, AFullTableLeavesANewThreadUnmarkedAndHarmsNoOtherMark)
{
    TorvellThreadMarks marks;
    std::atomic<int> holding { 0 };
    std::atomic<bool> release { false };
    std::vector<std::thread> holders;
    std::atomic<int> stillMarked { 0 };
    for (int i = 0; i < 32; ++i)
        holders.emplace_back ([&] {
            const InParameterChangedCallbackSetter setter (marks);
            ++holding;
            while (! release)
                std::this_thread::yield();
            stillMarked += static_cast<bool> (marks) ? 1 : 0;
        });
    while (holding < 32)
        std::this_thread::yield();
    {
        const InParameterChangedCallbackSetter extra (marks);
        EXPECT_FALSE (marks);
    }
    release = true;
    for (auto& t : holders)
        t.join();
    EXPECT_EQ (stillMarked, 32);
    const InParameterChangedCallbackSetter again (marks);
    EXPECT_TRUE (marks);
}

} // namespace
