#pragma once

#include "Engine.h"
#include "PortTable.h"
#include "TestSignal.h"

#include <array>
#include <cstdint>
#include <vector>

namespace torvell::bench
{

// The three chain settings every full-chain figure is given for.
enum class ChainSetting
{
    defaults,     // every port at its default: spatial stereo off, EQ flat after the amplifier
    everythingOn, // "Sonic Morph", +10 dB drive, EQ after the amplifier at +6 dB, both cabinets, spatial on
    bypassed      // power off and its fade finished: each block is a copy
};

const char* settingName (ChainSetting s);

// One engine instance driven through its descriptor (the engine linked in, unless another is
// given: the paired comparison loads two builds' LV2 binaries) the way the plug-in drives it:
// control ports bound once, audio ports bound before every block. The input cycles through a
// precomputed guitar-like signal; output goes to separate buffers.
class EngineRig
{
public:
    static constexpr double defaultRate = 48000.0;
    static constexpr uint32_t maxBlock = 4096;

    explicit EngineRig (ChainSetting setting, double rate = defaultRate, const LV2_Descriptor* descriptor = nullptr);
    ~EngineRig();
    EngineRig (const EngineRig&) = delete;
    EngineRig& operator= (const EngineRig&) = delete;

    // Processes the next n (<= maxBlock) frames of the signal.
    void runBlock (uint32_t n);

    // Processes n (<= maxBlock) frames of silence.
    void runSilentBlock (uint32_t n);

    // Runs long enough for every ramp, fade and deferred increase of the setting to finish.
    void settle();

    float& control (Port p) { return controls[p]; }
    LV2_Handle handle() const { return instance; }

private:
    void runFrom (const float* left, const float* right, uint32_t n);

    const LV2_Descriptor* engine;
    LV2_Handle instance = nullptr;
    std::array<float, portCount> controls {};
    StereoSignal input;
    std::vector<float> silence;
    std::vector<float> outLeft;
    std::vector<float> outRight;
    size_t position = 0;
};

} // namespace torvell::bench
