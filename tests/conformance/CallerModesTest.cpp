// Hosts call the plug-in with whatever floating-point modes their audio thread keeps. Through the
// VST3 and through the LV2 bundle, with flush-to-zero and denormals-are-zero off in the calling
// thread, a loud passage and then long silence leave no subnormal sample in the output, and
// every call hands the caller its modes back.

#include "CallerModes.h"
#include "OutputCheck.h"
#include "Streaming.h"

#if ! defined(_WIN32)
#include "Lv2Module.h"
#include "PortTable.h"
#endif

#include <gtest/gtest.h>

#include <array>
#include <functional>

namespace conformance
{
namespace
{

constexpr double rate = 48000.0;
constexpr int block = 512;

struct SilenceRun
{
    OutputCheck output;
    int callsThatChangedTheModes = 0;
};

// One second of full-scale noise, then 30 s of silence, each block processed in place by
// `process` on this thread with the modes off.
SilenceRun playLoudPassageThenSilence (const std::function<void (juce::AudioBuffer<float>&, int)>& process)
{
    const torvell::test::CallerModesOff modes;
    SilenceRun run;
    SignalSource loud (Signal::noise, rate, 3);
    juce::AudioBuffer<float> buffer (2, block);
    const int loudBlocks = static_cast<int> (rate) / block;
    const int blocks = loudBlocks + static_cast<int> (30.0 * rate) / block;
    for (int b = 0; b < blocks; ++b)
    {
        if (b < loudBlocks)
            loud.fill (buffer, block);
        else
            buffer.clear();
        process (buffer, block);
        run.callsThatChangedTheModes += modes.unchanged() ? 0 : 1;
        run.output.scan (buffer, block);
    }
    return run;
}

void expectCleanSilence (const SilenceRun& run)
{
    EXPECT_EQ (run.output.denormal, 0) << run.output.summary();
    EXPECT_EQ (run.output.nonFinite, 0) << run.output.summary();
    EXPECT_EQ (run.callsThatChangedTheModes, 0);
}

TEST (CallerModes, Vst3LeavesNoSubnormalInSilenceAfterALoudPassageAndKeepsTheCallersModes)
{
    HostedPlugin plugin (rate, block);
    switchEveryStageOn (plugin);
    plugin.setPlain ("Amp Drive", 20.0f);
    expectCleanSilence (playLoudPassageThenSilence ([&] (juce::AudioBuffer<float>& buffer, int n) { plugin.process (buffer, n); }));
}

#if ! defined(_WIN32)
TEST (CallerModes, Lv2BundleLeavesNoSubnormalInSilenceAfterALoudPassageAndKeepsTheCallersModes)
{
    using namespace torvell;
    Lv2Module module;
    ASSERT_NE (module.descriptor, nullptr) << dlerror();
    const auto* d = module.descriptor;
    const LV2_Feature* const noFeatures[] = { nullptr };
    LV2_Handle handle = d->instantiate (d, rate, TORVELL_LV2_PATH, noFeatures);
    ASSERT_NE (handle, nullptr);
    // Every stage on, the amplifier driven hard: the stage whose tail decays slowest.
    std::array<float, portCount> controls {};
    for (const Port on : { portEnabled, portBoosterOn, portAc30On, portSpeakerOn, portSpatialStereo, portAmpMode })
        controls[on] = 1.0f;
    controls[portBoosterMode] = 2.0f;
    controls[portEqPosition] = 3.0f;
    controls[portOutputStageAge] = 1.0f;
    controls[portAc30DriveDb] = 20.0f;
    for (uint32_t p = 0; p < portCount; ++p)
        if (! isAudioPort (p))
            d->connect_port (handle, p, &controls[p]);
    d->activate (handle);
    expectCleanSilence (playLoudPassageThenSilence ([&] (juce::AudioBuffer<float>& buffer, int n) {
        for (const auto& [port, channel] : { std::pair { portInL, 0 }, { portOutL, 0 }, { portInR, 1 }, { portOutR, 1 } })
            d->connect_port (handle, port, buffer.getWritePointer (channel));
        d->run (handle, static_cast<uint32_t> (n));
    }));
    d->cleanup (handle);
}
#endif

} // namespace
} // namespace conformance
