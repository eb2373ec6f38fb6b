#include "Engine.h"
#include "EngineInstance.h"
#include "isa/FloatingPointModes.h"

#include <cmath>
#include <cstdint>
#include <new>

namespace torvell
{

namespace
{

EngineInstance* asInstance (LV2_Handle h) { return static_cast<EngineInstance*> (h); }

void prepareInstance (EngineInstance& e, double fs)
{
    e.sampleRate = fs;
    e.spatial.prepare (fs);

    for (auto& b : e.booster)
        b.prepare (fs);

    // The amplifier works at four times the host's rate, 176400 Hz for 44100, with the host's rate
    // taken as at least 1 Hz.
    const double modelRate = 4.0 * (fs > 1.0 ? fs : 1.0);
    for (auto& s : e.strip)
    {
        s.amp.prepare (modelRate);
        s.amp.reset();
        s.eq.prepare (fs);
        s.cabinet.prepare (fs);
        // Ramp lengths are given in seconds and scale with the rate: 0.02 s is about 960 samples
        // at 48 kHz.
        s.drive.setLength (truncatedLength (fs, 0.02));
        s.output.setLength (truncatedLength (fs, 0.02));
        s.age.setLength (truncatedLength (fs, 0.02));
        s.cabinetMix.setLength (truncatedLength (fs, 0.015));
        s.drive.restAt (1.0f);
        s.output.restAt (1.0f);
        s.age.restAt (1.0f);
        s.cabinetMix.restAt (1.0f);
        s.amp.reset();
        s.eq.clearHistory();
        s.cabinet.reset();
    }

    // The right cabinet's block steps fall 136 samples (four blocks and eight) after the left one's.
    e.strip[1].cabinet.staggerUnit = 32;
    // The reset in the loop ran before staggerUnit was set, so this cabinet is reset again.
    e.strip[1].cabinet.reset();

    // The resting values 3 and 1 match the defaults of eqPosition and stereoDrive in
    // BlockControls.
    e.eqPosition.restAt (3, roundedLength (fs, 0.005, 1));
    e.ampMode.restAt (1, roundedLength (fs, 0.008, 1));
    e.power.setLength (truncatedLength (fs, 0.01));
    e.power.restAt (1.0f);
    // This is 25 ms in frames. The cap is needed because converting a double beyond the range of
    // uint32_t is undefined.
    const double threshold = fs * 0.025;
    e.pendingThreshold = threshold >= 4294967295.0 ? 4294967295u : static_cast<uint32_t> (threshold);
}

LV2_Handle instantiate (const LV2_Descriptor*, double fs, const char*, const LV2_Feature* const*)
{
    // An infinite rate would make every length undefined, so it is refused like NaN and <= 0.
    if (! (fs > 0.0) || ! std::isfinite (fs))
        return nullptr;

    // With nothrow, running out of memory gives the host a null handle instead of an exception
    // crossing the C interface.
    auto* e = new (std::nothrow) EngineInstance();
    if (e == nullptr)
        return nullptr;

    prepareInstance (*e, fs);
    activateInstance (*e);
    return e;
}

void connectPort (LV2_Handle h, uint32_t port, void* data)
{
    // The array has portCount entries, so a higher index would write past its end.
    if (h == nullptr || port >= portCount)
        return;
    asInstance (h)->ports[port] = static_cast<float*> (data);
}

void activate (LV2_Handle h)
{
    if (h != nullptr)
        activateInstance (*asInstance (h));
}

// Hosts call with whatever floating-point modes they keep; the engine flushes subnormals for its
// own work (a decaying tail would otherwise leave them in every stage) and hands the modes back.
void run (LV2_Handle h, uint32_t n)
{
    if (h == nullptr)
        return;
    const FlushSubnormalsScope flushing;
    runInstance (*asInstance (h), n);
}

void deactivate (LV2_Handle) {}

void cleanup (LV2_Handle h) { delete asInstance (h); }

const void* extensionData (const char*) { return nullptr; }

// The entries are matched by position, so their order must follow the fields of LV2_Descriptor.
const LV2_Descriptor descriptor = {
    engineUri, instantiate, connectPort, activate, run, deactivate, cleanup, extensionData
};

} // namespace

const LV2_Descriptor* engineDescriptor() { return &descriptor; }

void activateInstance (EngineInstance& e)
{
    e.spatial.reset();
    e.spatial.clearWetRamp();
    for (auto& b : e.booster)
        b.reset();
    for (auto& s : e.strip)
    {
        s.amp.reset();
        s.eq.clearHistory();
        s.cabinet.reset();
    }
}

} // namespace torvell
