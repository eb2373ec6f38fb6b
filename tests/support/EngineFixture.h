#pragma once

#include "Engine.h"
#include "EngineInstance.h"
#include "PortTable.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace torvell::test
{

// Owns one engine instance through the descriptor, with every control port bound to a float
// seeded with the parameter defaults, and stereo buffers processed in place.
class EngineHarness
{
public:
    explicit EngineHarness (double rate = 48000.0, bool connectControls = true)
    {
        const LV2_Descriptor* d = engineDescriptor();
        handle = d->instantiate (d, rate, nullptr, nullptr);
        if (handle != nullptr && connectControls)
            for (uint32_t p = 0; p < portCount; ++p)
                if (! isAudioPort (p))
                    d->connect_port (handle, p, &controls[p]);
    }

    ~EngineHarness()
    {
        if (handle != nullptr)
            engineDescriptor()->cleanup (handle);
    }

    EngineHarness (const EngineHarness&) = delete;
    EngineHarness& operator= (const EngineHarness&) = delete;

    EngineInstance& instance() { return *static_cast<EngineInstance*> (handle); }
    LV2_Handle raw() const { return handle; }
    float& control (Port p) { return controls[p]; }

    // Binds the audio ports for in-place processing; a mono block leaves in_r unconnected.
    void connectAudio (std::vector<float>& left, std::vector<float>& right, bool monoInput = false)
    {
        const LV2_Descriptor* d = engineDescriptor();
        d->connect_port (handle, portInL, left.data());
        d->connect_port (handle, portOutL, left.data());
        d->connect_port (handle, portInR, monoInput ? nullptr : right.data());
        d->connect_port (handle, portOutR, right.data());
    }

    void runFrames (uint32_t n) { engineDescriptor()->run (handle, n); }

    // Runs one block in place on left and right.
    void run (std::vector<float>& left, std::vector<float>& right, bool monoInput = false)
    {
        connectAudio (left, right, monoInput);
        runFrames (static_cast<uint32_t> (left.size()));
    }

    // Runs one block of a constant level on both channels and returns the two outputs.
    std::pair<std::vector<float>, std::vector<float>> runConstant (size_t n, float level = 1.0f)
    {
        std::vector<float> l (n, level), r (n, level);
        run (l, r);
        return { l, r };
    }

    // Runs a whole stream through blocks of the given size, returning both outputs.
    void runStream (const std::vector<float>& inL, const std::vector<float>& inR, size_t blockSize,
                    std::vector<float>& outL, std::vector<float>& outR)
    {
        outL = inL;
        outR = inR;
        for (size_t start = 0; start < inL.size(); start += blockSize)
        {
            const size_t n = std::min (blockSize, inL.size() - start);
            std::vector<float> l (outL.begin() + long (start), outL.begin() + long (start + n));
            std::vector<float> r (outR.begin() + long (start), outR.begin() + long (start + n));
            run (l, r);
            std::copy (l.begin(), l.end(), outL.begin() + long (start));
            std::copy (r.begin(), r.end(), outR.begin() + long (start));
        }
    }

    // Switches every stage out of the signal path except the gains and fades of the frame, and
    // lets their fades finish: the chain is then exactly output gain x EQ-position fade x power.
    void makeTransparent()
    {
        control (portBoosterOn) = 0.0f;
        control (portAc30On) = 0.0f;
        control (portSpeakerOn) = 0.0f;
        control (portSpatialStereo) = 0.0f;
        runConstant (2048, 0.0f);
    }

private:
    LV2_Handle handle = nullptr;
    std::array<float, portCount> controls = portDefaults();
};

} // namespace torvell::test
