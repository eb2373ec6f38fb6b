#include "EngineRig.h"

namespace torvell::bench
{

namespace
{

// A little over a second, a whole number of blocks of every benchmarked size.
constexpr size_t signalFrames = 96 * 512;

// Sets only some of the ports, so applyDefaults must have filled the array first; the amp mode and
// both EQ mid frequencies, for instance, keep their values from there.
void applyEverythingOn (std::array<float, portCount>& c)
{
    c[portBoosterMode] = 2.0f; // "Sonic Morph"
    c[portAc30DriveDb] = 10.0f;
    c[portEqPosition] = 3.0f; // after the amplifier
    for (Port p : { portEqLowGainDb, portEqLowMidGainDb, portEqHighMidGainDb, portEqHighGainDb })
        c[p] = 6.0f;
    c[portSpeakerOn] = 1.0f;
    c[portSpeakerVoiceL] = 2.0f;
    c[portSpeakerVoiceR] = 5.0f;
    c[portSpatialStereo] = 1.0f;
}

} // namespace

const char* settingName (ChainSetting s)
{
    switch (s)
    {
        case ChainSetting::defaults: return "defaults";
        case ChainSetting::everythingOn: return "everything_on";
        case ChainSetting::bypassed: return "bypassed";
    }
    return "?";
}

EngineRig::EngineRig (ChainSetting setting, double rate, const LV2_Descriptor* descriptor)
    : engine (descriptor != nullptr ? descriptor : engineDescriptor()),
      input (makeGuitarSignal (signalFrames, rate)),
      silence (maxBlock, 0.0f),
      outLeft (maxBlock),
      outRight (maxBlock)
{
    const LV2_Descriptor* d = engine;
    instance = d->instantiate (d, rate, nullptr, nullptr);
    controls = portDefaults();
    if (setting == ChainSetting::everythingOn)
        applyEverythingOn (controls);
    if (setting == ChainSetting::bypassed)
        controls[portEnabled] = 0.0f;
    for (uint32_t p = 0; p < portCount; ++p)
        if (! isAudioPort (p))
            d->connect_port (instance, p, &controls[p]);
    d->activate (instance);
    settle();
}

EngineRig::~EngineRig()
{
    if (instance != nullptr)
        engine->cleanup (instance);
}

void EngineRig::runBlock (uint32_t n)
{
    if (position + n > signalFrames)
        position = 0;
    runFrom (input.left.data() + position, input.right.data() + position, n);
    position += n;
}

void EngineRig::runSilentBlock (uint32_t n) { runFrom (silence.data(), silence.data(), n); }

void EngineRig::runFrom (const float* left, const float* right, uint32_t n)
{
    const LV2_Descriptor* d = engine;
    // The engine only reads its input ports.
    d->connect_port (instance, portInL, const_cast<float*> (left));
    d->connect_port (instance, portInR, const_cast<float*> (right));
    d->connect_port (instance, portOutL, outLeft.data());
    d->connect_port (instance, portOutR, outRight.data());
    d->run (instance, n);
}

void EngineRig::settle()
{
    // The slowest settling is a deferred increase: 25 ms pending, then a 20 ms ramp; 2 s of audio
    // at 48 kHz, 1 s at 96 kHz.
    for (int i = 0; i < 200; ++i)
        runBlock (512);
}

} // namespace torvell::bench
