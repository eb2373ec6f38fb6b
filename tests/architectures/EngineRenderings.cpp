// Renders a fixed set of signals and settings through the engine's descriptor and writes the raw
// 32-bit float outputs to the file named on the command line: the same bytes on any machine whose
// loops round alike. `--path=NAME` holds the engine to one instruction set's loops, and
// `--baseline-path` to the baseline's.

#include "Engine.h"
#include "PortTable.h"
#include "isa/InstructionSet.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <utility>
#include <vector>

namespace
{

using namespace torvell;

using Settings = std::vector<std::pair<Port, float>>;

// Every stage and mode at least once: the voicings, both amplifier modes, each EQ position, the
// cabinet's voices, the spatial stereo, the attenuators, everything switched out.
const Settings settings[] = {
    {},
    { { portSpatialStereo, 1.0f } },
    { { portAmpMode, 0.0f }, { portBoosterMode, 0.0f }, { portAc30DriveDb, 12.0f }, { portSpeakerVoiceL, 3.0f },
      { portSpeakerVoiceR, 6.0f } },
    { { portBoosterMode, 1.0f }, { portEqPosition, 1.0f }, { portEqLowGainDb, 6.0f }, { portEqHighMidGainDb, -6.0f },
      { portOutputStageAge, 0.3f }, { portSpatialStereo, 1.0f } },
    { { portEqPosition, 2.0f }, { portInputLevelDb, 12.0f }, { portTbOutputDb, 9.0f }, { portAc30DriveDb, -6.0f },
      { portEqLowMidGainDb, 9.0f }, { portEqLowMidFreq, 0.0f }, { portEqHighMidFreq, 2.0f }, { portEqHighGainDb, -9.0f } },
    { { portBoosterOn, 0.0f }, { portAc30On, 0.0f }, { portSpeakerOn, 0.0f } },
    { { portInputAttenuation, 2.0f }, { portDriveAttenuation, 1.0f }, { portOutputDb, -6.0f }, { portSpeakerVoiceL, 7.0f },
      { portSpeakerVoiceR, 5.0f }, { portSpatialStereo, 1.0f } },
};

// A plucked two-note phrase with a little noise, half a second at the rate.
void fillInput (double rate, std::vector<float>& l, std::vector<float>& r)
{
    uint32_t seed = 7u;
    for (size_t i = 0; i < l.size(); ++i)
    {
        seed = seed * 1664525u + 1013904223u;
        const double noise = static_cast<double> (seed >> 8) / 8388608.0 - 1.0;
        const double t = static_cast<double> (i) / rate;
        const double decay = std::exp (-3.0 * std::fmod (t, 0.25));
        l[i] = static_cast<float> (0.4 * decay * std::sin (2.0 * M_PI * 196.0 * t) + 0.01 * noise);
        r[i] = static_cast<float> (0.3 * decay * std::sin (2.0 * M_PI * 247.0 * t + 0.3) - 0.01 * noise);
    }
}

bool render (const LV2_Descriptor* d, double rate, const Settings& s, bool mono, std::FILE* out)
{
    LV2_Handle h = d->instantiate (d, rate, "", nullptr);
    if (h == nullptr)
        return false;
    std::vector<float> values;
    values.reserve (s.size());
    for (const auto& [port, value] : s)
    {
        values.push_back (value);
        d->connect_port (h, port, &values.back());
    }
    d->activate (h);
    const size_t frames = static_cast<size_t> (rate / 2.0);
    std::vector<float> inL (frames), inR (frames), outL (frames), outR (frames);
    fillInput (rate, inL, inR);
    const size_t blocks[] = { 512, 1, 37, 4096, 128 };
    for (size_t at = 0, b = 0; at < frames; ++b)
    {
        const size_t n = std::min (blocks[b % std::size (blocks)], frames - at);
        d->connect_port (h, portInL, inL.data() + at);
        d->connect_port (h, portInR, mono ? nullptr : inR.data() + at);
        d->connect_port (h, portOutL, outL.data() + at);
        d->connect_port (h, portOutR, outR.data() + at);
        d->run (h, static_cast<uint32_t> (n));
        at += n;
    }
    d->cleanup (h);
    return std::fwrite (outL.data(), sizeof (float), frames, out) == frames
           && std::fwrite (outR.data(), sizeof (float), frames, out) == frames;
}

} // namespace

int main (int argc, char** argv)
{
    const char* path = nullptr;
    for (int i = 1; i < argc; ++i)
    {
        const char* name = pathNamedBy (argv[i]);
        if (name == nullptr)
        {
            path = argv[i];
            continue;
        }
        if (const char* why = holdToPathNamed (name))
        {
            std::fprintf (stderr, "%s: no %s path: %s\n", argv[0], name, why);
            return 1;
        }
    }
    if (path == nullptr)
    {
        std::fprintf (stderr, "usage: %s [--path=NAME | --baseline-path] OUTPUT\n", argv[0]);
        return 2;
    }
    std::FILE* out = std::fopen (path, "wb");
    if (out == nullptr)
        return 1;
    bool ok = true;
    for (double rate : { 44100.0, 48000.0, 96000.0 })
        for (const Settings& s : settings)
            for (bool mono : { false, true })
                ok = ok && render (engineDescriptor(), rate, s, mono, out);
    return std::fclose (out) == 0 && ok ? 0 : 1;
}
