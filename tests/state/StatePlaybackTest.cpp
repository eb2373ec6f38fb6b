/*
 * Checks what a state load does to a processor that is already prepared and running blocks. A
 * fixture feeds it silent input, and the tests read the port values that each block left behind.
 * One test loads between blocks on a single thread; the other loads from the test thread while a
 * second thread runs blocks. Both finish with one more block that must show the loaded values.
 */
#include "StateTestSupport.h"

#include <atomic>
#include <thread>

using namespace statetest;

namespace
{

constexpr int blockSize = 64;

struct PreparedProcessor
{
    std::unique_ptr<OskaroAC30SIMTelvaneAudioProcessor> processor = makeProcessor();
    juce::AudioBuffer<float> buffer { 2, blockSize };
    juce::MidiBuffer midi;

    PreparedProcessor() { processor->prepareToPlay (48000.0, blockSize); }

    void runBlock()
    {
        buffer.clear();
        processor->processBlock (buffer, midi);
    }

    // The row counts through parameterPortTable, the same order that rawValues follows, so results
    // can be compared index by index.
    float port (size_t row) const { return processor->currentPortBlock()->ports[parameterPortTable[row].port]; }
};

TEST (StateDuringPlayback, LoadingLeavesTheEngineAloneUntilTheNextBlock)
{
    PreparedProcessor fixture;
    fixture.runBlock();

    const auto* block = fixture.processor->currentPortBlock();
    ASSERT_NE (block, nullptr);
    const auto engine = block->engine;
    const auto ports = block->ports;

    auto source = makeNonDefaultProcessor();
    load (*fixture.processor, save (*source));

    EXPECT_EQ (fixture.processor->currentPortBlock(), block);
    EXPECT_EQ (block->engine, engine);
    EXPECT_EQ (block->ports, ports);

    fixture.runBlock();
    const auto wanted = rawValues (*source);
    for (size_t row = 0; row < wanted.size(); ++row)
        EXPECT_EQ (fixture.port (row), wanted[row]) << parameterPortTable[row].id;
}

// Loads alternate between two states while blocks run on another thread. Every port a block
// reads holds one state's value or the other's, never anything in between.
TEST (StateDuringPlayback, ConcurrentLoadsNeverTearAValue)
{
    PreparedProcessor fixture;
    auto defaults = makeProcessor();
    auto changed = makeNonDefaultProcessor();
    const auto first = rawValues (*defaults);
    const auto second = rawValues (*changed);
    const auto firstBlock = save (*defaults);
    const auto secondBlock = save (*changed);

    std::atomic<bool> done { false };
    std::atomic<int> blocks { 0 };
    // A plain int is enough: only the audio thread touches it until join, and the test reads it
    // afterwards.
    int torn = 0;
    std::thread audio ([&] {
        while (! done.load())
        {
            fixture.runBlock();
            for (size_t row = 0; row < first.size(); ++row)
            {
                const auto value = fixture.port (row);
                if (value != first[row] && value != second[row])
                    ++torn;
            }
            blocks.fetch_add (1);
        }
    });

    // Makes at least 200 loads and carries on until 100 blocks have run, so a slow audio thread
    // still meets loads in flight. Even passes load the changed state, odd ones the defaults.
    for (int i = 0; i < 200 || blocks.load() < 100; ++i)
        load (*fixture.processor, (i % 2 == 0) ? secondBlock : firstBlock);
    done = true;
    audio.join();

    EXPECT_EQ (torn, 0);

    // The loop can stop after either state, so this load settles which values the last block must
    // show.
    load (*fixture.processor, secondBlock);
    fixture.runBlock();
    for (size_t row = 0; row < second.size(); ++row)
        EXPECT_EQ (fixture.port (row), second[row]) << parameterPortTable[row].id;
}

} // namespace
