#include "AudioThreadGuard.h"
#include "CallAudit.h"
#include "Streaming.h"
#include "EditorDisplay.h"

#if ! defined(_WIN32)
#include <sys/mman.h>
#endif

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <iostream>
#include <mutex>
#include <thread>

namespace conformance
{
#if TORVELL_AUDIO_THREAD_HOOKS
namespace
{

const std::string moduleName = "TORVELL.vst3";

// Discrete and continuous changes that make every stage switch or fade while audio runs:
// voice cross-fades, position and mode dips, power and speaker restarts, gains both ways.
const std::pair<const char*, float> changes[] = {
    { "Speaker L", 3 },         { "Speaker R", 6 },      { "EQ Position", 1 },   { "Amp Mode", 0 },
    { "BC108 Mode", 0 },        { "Amp Drive", 12 },     { "EQ High", -9 },      { "Speaker L", 7 },
    { "Spatial Stereo", 0 },    { "Output", -10 },       { "EQ Position", 2 },   { "Speaker", 0 },
    { "Speaker R", 1 },         { "Speaker", 1 },        { "Spatial Stereo", 1 }, { "Plugin", 0 },
    { "Low Mid Frequency", 2 }, { "Plugin", 1 },         { "BC108 Mode", 1 },    { "Amp Mode", 1 },
    { "Booster Pad", 2 },       { "Output Stage Age", 0.3f }, { "EQ Position", 3 }, { "Speaker L", 4 },
};

// The locks the framework's code in the module may take on the audio thread: the wrapper's
// processing lock around each block, and the parameter, parameter-tree and processor listener
// locks when a parameter change arrives with a block. Each is judged in docs/real-time-safety.md.
const std::vector<std::string> knownFrameworkLocks = { "JuceVST3Component::processAudio",
                                                       "AudioProcessorParameter::sendValueChangedMessageToListeners",
                                                       "AudioProcessorValueTreeState::ParameterAdapter::parameterValueChanged",
                                                       "AudioProcessor::getListenerLocked" };

// Zero heap and blocking calls from the module, plug-in and framework alike, and only the
// known locks; the test host's own calls are shown apart.
void expectRealTimeSafe (const CallAudit& audit, const std::string& label)
{
    EXPECT_EQ (audit.forbidden (Origin::plugin), 0u) << label << "\n" << audit.report();
    EXPECT_EQ (audit.forbidden (Origin::framework), 0u) << label << "\n" << audit.report();
    EXPECT_TRUE (audit.lockTakers (Origin::plugin).empty()) << label << "\n" << audit.report();
    for (const auto& taker : audit.unknownLockTakers (Origin::framework, knownFrameworkLocks))
        ADD_FAILURE() << label << ": unexpected lock in " << taker;
    EXPECT_EQ (audit.lost(), 0u) << label;
    if (audit.forbidden (Origin::host) > 0)
        std::cout << label << ", calls of the test host itself:\n" << audit.report();
}

class RealTimeSafety : public ::testing::TestWithParam<int>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (audioThreadHooksInstalled());
        takeGuardedCalls();
    }
};

// The hooks must see calls made inside the dlopen'ed module, and the audit must pin them on
// the processor: saving state allocates and takes the parameter tree's lock in its code.
TEST_F (RealTimeSafety, HooksCatchCallsMadeInsideThePluginModule)
{
    HostedPlugin plugin (48000.0, 256);
    CallAudit audit (moduleName);
    juce::MemoryBlock state;
    {
        AudioThreadScope scope;
        plugin.plugin().getStateInformation (state);
    }
    audit.collect();
    EXPECT_GT (state.getSize(), 8u);
    EXPECT_GT (audit.count (Origin::plugin, CallKind::allocation), 1u) << audit.report();
#if ! defined(_WIN32) // locks are judged by the function that takes them, which needs symbols
    EXPECT_GT (audit.count (Origin::plugin, CallKind::lock), 0u) << audit.report();
#endif
}

#if ! defined(_WIN32) // the Windows audit proves its own forwards in tests/windows

// Every kind of forbidden call is seen when made through the C++ library, as a module would.
struct ForbiddenCall
{
    CallKind kind;
    std::function<void()> make;
};

TEST_F (RealTimeSafety, HooksSeeEveryKindOfForbiddenCall)
{
    void* spare = std::malloc (16);
    std::mutex mutex;
    std::condition_variable condition;
    const ForbiddenCall calls[] = {
        { CallKind::allocation, [] { ::operator delete (::operator new (16)); } },
        { CallKind::release, [&] { std::free (spare); } },
        { CallKind::mapping, [] { munmap (mmap (nullptr, 4096, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0), 4096); } },
        { CallKind::lock, [&] { std::lock_guard<std::mutex> hold (mutex); } },
        { CallKind::threadStart, [] { std::thread ([] {}).join(); } },
        { CallKind::sleep, [] { std::this_thread::sleep_for (std::chrono::microseconds (1)); } },
        { CallKind::wait, [&] {
             std::unique_lock<std::mutex> hold (mutex);
             condition.wait_for (hold, std::chrono::microseconds (1));
         } },
        { CallKind::file, [] { std::fclose (std::fopen ("/dev/null", "r")); } },
    };
    for (const auto& call : calls)
    {
        CallAudit audit (moduleName);
        {
            AudioThreadScope scope;
            call.make();
        }
        audit.collect();
        EXPECT_GT (audit.count (Origin::host, call.kind), 0u) << describe (call.kind) << "\n" << audit.report();
    }
}
#endif

// Runs the blocks on a thread made for the purpose, so that whatever the module sets up on a
// thread's first call is counted too, with settings changing between blocks as a host's
// automation arrives with them.
TEST_P (RealTimeSafety, ProcessBlockIsRealTimeSafeFromTheFirstCallOnANewThread)
{
    const int block = GetParam();
    const double rate = 48000.0;
    HostedPlugin plugin (rate, block);
    switchEveryStageOn (plugin);
    CallAudit audit (moduleName);

    std::thread audio ([&] {
        const int blocksPerChange = std::max (1, 1200 / block);
        SignalSource source (Signal::noise, rate, 5);
        juce::AudioBuffer<float> buffer (2, block);
        const std::int64_t frames = framesFor (0.5, rate, block);
        size_t next = 0;
        for (std::int64_t done = 0, index = 0; done < frames; done += block, ++index)
        {
            if (index % blocksPerChange == 0)
            {
                const auto& [name, value] = changes[next++ % std::size (changes)];
                plugin.setPlain (name, value);
            }
            source.fill (buffer, block);
            {
                AudioThreadScope scope;
                plugin.process (buffer, block);
            }
            audit.collect();
        }
    });
    audio.join();
    expectRealTimeSafe (audit, "block " + std::to_string (block));
}

INSTANTIATE_TEST_SUITE_P (BlockSizes, RealTimeSafety, ::testing::Values (1, 17, 32, 64, 96, 256, 1000, 4096));

// Runs blocks on a new audio thread until told to stop, collecting its calls after each block.
class AudioThread
{
public:
    AudioThread (HostedPlugin& plugin, CallAudit& audit, int block)
        : thread ([this, &plugin, &audit, block] {
              SignalSource noise (Signal::noise, 48000.0, 29);
              juce::AudioBuffer<float> buffer (2, block);
              while (! stop)
              {
                  noise.fill (buffer, block);
                  {
                      AudioThreadScope scope;
                      plugin.process (buffer, block);
                  }
                  audit.collect();
                  ++blocks;
              }
          })
    {
    }

    ~AudioThread()
    {
        if (thread.joinable())
            finish();
    }

    int processed() const { return blocks; }

    // Stops and returns the number of blocks processed.
    int finish()
    {
        stop = true;
        thread.join();
        return blocks;
    }

private:
    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };
    std::thread thread;
};

// Host automation from a thread of its own, as a host's sequencer sends it, while the audio
// thread runs: every change reaches the processor with a block.
class HostAutomation
{
public:
    explicit HostAutomation (HostedPlugin& plugin)
        : thread ([this, &plugin] {
              juce::Random random (11);
              while (! stop)
              {
                  for (const char* name : { "Amp Drive", "EQ Low", "Output", "Speaker L", "EQ Position", "Amp Mode" })
                      plugin.parameter (name).setValue (random.nextFloat());
                  std::this_thread::sleep_for (std::chrono::milliseconds (1));
              }
          })
    {
    }

    ~HostAutomation()
    {
        stop = true;
        thread.join();
    }

private:
    std::atomic<bool> stop { false };
    std::thread thread;
};

const int automationBlock = 128;

TEST_F (RealTimeSafety, StaysSafeUnderHostAutomationFromAnotherThread)
{
    HostedPlugin plugin (48000.0, automationBlock);
    switchEveryStageOn (plugin);
    CallAudit audit (moduleName);
    AudioThread audio (plugin, audit, automationBlock);
    {
        // Counted in blocks: the first collection reads the modules' symbol tables and is slow.
        HostAutomation automation (plugin);
        while (audio.processed() < 400)
            std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }
    audio.finish();
    expectRealTimeSafe (audit, "host automation");
}

// Runs the message loop, as a host's window thread does, for at least the given time and until the
// audio thread has processed the given number of further blocks, so the two really overlap: the
// audio thread's first collection reads the modules' symbol tables and can take seconds.
void runMessagesWhileAudioRuns (const AudioThread& audio, int milliseconds, int blocks)
{
    const int target = audio.processed() + blocks;
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    for (int slice = 0; slice < 3000 && audio.processed() < target; ++slice)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
}

// Every knob of the window, turned on the message thread as a user turns it.
void turnEveryKnob (juce::Component& editor, juce::Random& random)
{
    for (auto* child : editor.getChildren())
    {
        if (auto* knob = dynamic_cast<juce::Slider*> (child))
            knob->setValue (knob->getMinimum() + random.nextDouble() * (knob->getMaximum() - knob->getMinimum()));
        turnEveryKnob (*child, random);
    }
}

// The editor opens and closes while audio runs and the user turns its knobs.
TEST_F (RealTimeSafety, StaysSafeWhileTheEditorOpensAndClosesAndItsKnobsTurn)
{
    ASSERT_TRUE (prepareDisplay()) << "the test command provides a display through xvfb-run";
    HostedPlugin plugin (48000.0, automationBlock);
    switchEveryStageOn (plugin);
    CallAudit audit (moduleName);
    AudioThread audio (plugin, audit, automationBlock);
    juce::Random random (23);
    for (int round = 0; round < 3; ++round)
    {
        auto editor = plugin.openEditor();
        if (editor == nullptr)
        {
            ADD_FAILURE() << "no editor in round " << round;
            break;
        }
        for (int turn = 0; turn < 5; ++turn)
        {
            turnEveryKnob (*editor, random);
            runMessagesWhileAudioRuns (audio, 30, 5);
        }
        editor.reset();
        runMessagesWhileAudioRuns (audio, 30, 5);
    }
    EXPECT_GT (audio.finish(), 10);
    expectRealTimeSafe (audit, "editor");
}

// Host automation while the editor is open: the window follows the changes by reading the
// parameters on its own timer, so nothing the audio thread does reaches the window.
TEST_F (RealTimeSafety, StaysSafeUnderHostAutomationWithTheEditorOpen)
{
    ASSERT_TRUE (prepareDisplay()) << "the test command provides a display through xvfb-run";
    HostedPlugin plugin (48000.0, automationBlock);
    switchEveryStageOn (plugin);
    CallAudit audit (moduleName);
    AudioThread audio (plugin, audit, automationBlock);
    {
        HostAutomation automation (plugin);
        for (int round = 0; round < 2; ++round)
        {
            auto editor = plugin.openEditor();
            if (editor == nullptr)
            {
                ADD_FAILURE() << "no editor in round " << round;
                break;
            }
            runMessagesWhileAudioRuns (audio, 150, 50);
            editor.reset();
            runMessagesWhileAudioRuns (audio, 30, 5);
        }
    }
    EXPECT_GT (audio.finish(), 10);
    expectRealTimeSafe (audit, "host automation with the editor open");
}

} // namespace
#endif
} // namespace conformance
