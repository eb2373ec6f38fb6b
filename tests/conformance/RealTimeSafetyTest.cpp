#include "AudioThreadGuard.h"
#include "CallAudit.h"
#include "Streaming.h"

#include <iostream>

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
    EXPECT_GT (audit.count (Origin::plugin), 1u) << audit.report();
    EXPECT_NE (audit.report().find ("lock from plug-in code"), std::string::npos) << audit.report();
    EXPECT_NE (audit.report().find ("allocation from plug-in code"), std::string::npos) << audit.report();
}

// Audio-thread calls during processBlock, with every stage active and settings changing between
// blocks. The plug-in's own code must make none; the framework's and the host's are shown.
TEST_P (RealTimeSafety, ProcessBlockNeitherAllocatesNorLocks)
{
    const int block = GetParam();
    const double rate = 48000.0;
    HostedPlugin plugin (rate, block);
    switchEveryStageOn (plugin);
    CallAudit audit (moduleName);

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

    EXPECT_EQ (audit.count (Origin::plugin), 0u) << audit.report();
    EXPECT_EQ (audit.lost(), 0u);
    if (audit.count (Origin::framework) + audit.count (Origin::host) > 0)
        std::cout << "block " << block << ", calls outside the plug-in's code:\n" << audit.report();
}

INSTANTIATE_TEST_SUITE_P (BlockSizes, RealTimeSafety, ::testing::Values (1, 17, 32, 64, 96, 256, 1000, 4096));

} // namespace
#endif
} // namespace conformance
