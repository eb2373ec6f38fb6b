/*
 * Runs the LV2 bundle's engine under the guard that records forbidden calls, and checks that its
 * run function makes none. The first test is the control: instantiating must show up as an
 * allocation inside the module, or the zero counts of the second would prove nothing. Both empty
 * the shared record, make the call inside an AudioThreadScope and collect outside it, then judge
 * by the origin and kind of each call.
 */
#include "AudioThreadGuard.h"
#include "CallAudit.h"
#include "Lv2Module.h"
#include "TestSignals.h"

#include "PortTable.h"

#include <lv2/core/lv2.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <array>
#include <thread>

namespace conformance
{
#if TORVELL_AUDIO_THREAD_HOOKS
namespace
{

using namespace torvell;

// Settings a host moves between runs: every stage on and off, voices, positions and levels.
const std::pair<Port, float> lv2Changes[] = {
    { portSpeakerVoiceL, 3 }, { portEqPosition, 1 },    { portAmpMode, 0 },      { portBoosterMode, 0 },
    { portAc30DriveDb, 12 },  { portSpatialStereo, 0 }, { portSpeakerOn, 0 },    { portEqPosition, 2 },
    { portSpeakerOn, 1 },     { portEnabled, 0 },       { portSpeakerVoiceR, 7 }, { portEnabled, 1 },
    { portAc30On, 0 },        { portSpatialStereo, 1 }, { portAc30On, 1 },       { portEqPosition, 3 },
    { portBoosterOn, 0 },     { portOutputDb, -10 },    { portBoosterOn, 1 },    { portReset, 1 },
};

// The hooks see calls made inside the LV2 module: instantiating allocates the engine's record.
TEST (Lv2RealTimeSafety, HooksCatchTheEngineAllocatingInsideTheModule)
{
    ASSERT_TRUE (audioThreadHooksInstalled());
    Lv2Module module;
    ASSERT_NE (module.descriptor, nullptr) << dlerror();
    const LV2_Feature* const noFeatures[] = { nullptr };
    // Empties the process-wide record, so calls left from loading the module or from an earlier
    // test are not counted here.
    takeGuardedCalls();
    CallAudit audit ("torvell.lv2/torvell.so");
    LV2_Handle handle = nullptr;
    {
        AudioThreadScope scope;
        handle = module.descriptor->instantiate (module.descriptor, 48000.0, TORVELL_LV2_PATH, noFeatures);
    }
    // Collected once the scope has closed, since taking the record builds a vector and so
    // allocates.
    audit.collect();
    ASSERT_NE (handle, nullptr);
    module.descriptor->cleanup (handle);
    EXPECT_GT (audit.count (Origin::plugin, CallKind::allocation), 0u) << audit.report();
}

// The LV2 bundle's run makes no heap, blocking or locking call at all, from its first call on a
// new thread, at any block size and through every switch and fade.
TEST (Lv2RealTimeSafety, RunMakesNoForbiddenCallFromTheFirstCallOnANewThread)
{
    ASSERT_TRUE (audioThreadHooksInstalled());
    Lv2Module module;
    ASSERT_NE (module.descriptor, nullptr) << dlerror();
    const auto* d = module.descriptor;
    const LV2_Feature* const noFeatures[] = { nullptr };

    for (const int block : { 1, 17, 64, 256, 1000, 4096 })
    {
        LV2_Handle handle = d->instantiate (d, 48000.0, TORVELL_LV2_PATH, noFeatures);
        ASSERT_NE (handle, nullptr);
        std::array<float, portCount> controls {};
        for (const Port on : { portEnabled, portBoosterOn, portAc30On, portSpeakerOn, portSpatialStereo, portAmpMode })
            controls[on] = 1.0f;
        controls[portOutputStageAge] = 0.5f;
        // The ports point into the controls array, so a later write to an element reaches the
        // engine at its next run without reconnecting. The array must outlive the handle's last
        // run.
        for (uint32_t p = 0; p < portCount; ++p)
            if (! isAudioPort (p))
                d->connect_port (handle, p, &controls[p]);
        juce::AudioBuffer<float> buffer (2, block);
        // Input and output share a buffer per channel, so the engine runs in place.
        d->connect_port (handle, portInL, buffer.getWritePointer (0));
        d->connect_port (handle, portOutL, buffer.getWritePointer (0));
        d->connect_port (handle, portInR, buffer.getWritePointer (1));
        d->connect_port (handle, portOutR, buffer.getWritePointer (1));
        d->activate (handle);
        takeGuardedCalls();
        CallAudit audit ("torvell.lv2/torvell.so");

        std::thread audio ([&] {
            SignalSource source (Signal::noise, 48000.0, 41);
            // Changes come about 1200 frames apart, but at least one block: 256 frames gives 4
            // blocks, or 1024 frames, while 4096 gives 0, raised to 1. At 4096 the 24000 frames
            // take 6 blocks, so only the first 6 changes are reached.
            const int blocksPerChange = std::max (1, 1200 / block);
            size_t next = 0;
            for (int done = 0, index = 0; done < 24000; done += block, ++index)
            {
                if (index % blocksPerChange == 0)
                {
                    const auto& [port, value] = lv2Changes[next++ % std::size (lv2Changes)];
                    controls[port] = value;
                }
                source.fill (buffer, block);
                {
                    // The scope covers run alone; filling the buffer and collecting stay outside,
                    // so their own calls are not held against the engine.
                    AudioThreadScope scope;
                    d->run (handle, static_cast<uint32_t> (block));
                }
                audit.collect();
            }
        });
        // The thread uses the handle, buffer and controls by reference, so it must end before
        // cleanup.
        audio.join();
        d->deactivate (handle);
        d->cleanup (handle);

        // Calls of host origin are left out, as their stacks hold nothing from the module.
        for (const auto kind : allCallKinds)
            EXPECT_EQ (audit.count (Origin::plugin, kind) + audit.count (Origin::framework, kind), 0u)
                << "block " << block << ": " << describe (kind) << "\n" << audit.report();
        EXPECT_EQ (audit.lost(), 0u) << "block " << block;
    }
}

} // namespace
#endif
} // namespace conformance
