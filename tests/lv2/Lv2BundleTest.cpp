// The built LV2 bundle, loaded from disk as a host loads it, on whatever processor the suites run
// on (natively, or under the emulator in the 64-bit ARM build): its manifest names a binary that
// is there, the binary describes the engine, and it processes exactly as the engine linked here.
// TORVELL_LV2_BUNDLE names another copy to check instead, such as one a package installed.

#include "Engine.h"
#include "Lv2Library.h"
#include "PortTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace torvell::test
{
namespace
{

std::string bundleUnderTest()
{
    const char* chosen = std::getenv ("TORVELL_LV2_BUNDLE");
    return chosen != nullptr && *chosen != '\0' ? chosen : TORVELL_LV2_PATH;
}

const std::string bundle = bundleUnderTest();

// The binary the manifest names, relative to the bundle, or "" when it names none.
std::string manifestBinary()
{
    std::ifstream in (bundle + "/manifest.ttl");
    const std::string text ((std::istreambuf_iterator<char> (in)), std::istreambuf_iterator<char>());
    const size_t binary = text.find ("lv2:binary");
    const size_t from = text.find ('<', binary);
    const size_t to = text.find ('>', from);
    if (binary == std::string::npos || from == std::string::npos || to == std::string::npos)
        return "";
    return text.substr (from + 1, to - from - 1);
}

// The binary the bundle's manifest names.
struct Module : Lv2Library
{
    Module() : Lv2Library (bundle + "/" + manifestBinary()) {}
};

TEST (Lv2Bundle, ManifestNamesTheBinaryThatDescribesTheEngine)
{
    ASSERT_EQ (manifestBinary(), "torvell.so");
    Module module;
    ASSERT_NE (module.library, nullptr) << dlerror();
    ASSERT_NE (module.entry, nullptr) << "no lv2_descriptor in the binary";
    const LV2_Descriptor* d = module.entry (0);
    ASSERT_NE (d, nullptr);
    EXPECT_STREQ (d->URI, engineUri);
    EXPECT_EQ (module.entry (1), nullptr);
}

struct Case
{
    const char* label;
    std::vector<std::pair<Port, float>> settings;
    bool monoInput;
};

void PrintTo (const Case& c, std::ostream* os) { *os << c.label; }

// A plucked two-note phrase with a little noise, in blocks of changing length.
struct Rendering
{
    std::vector<float> inL, inR, outL, outR;
};

Rendering render (const LV2_Descriptor* d, const Case& c)
{
    constexpr double rate = 48000.0;
    constexpr size_t frames = 24000;
    Rendering r { std::vector<float> (frames), std::vector<float> (frames), std::vector<float> (frames),
                  std::vector<float> (frames) };
    uint32_t seed = 11u;
    for (size_t i = 0; i < frames; ++i)
    {
        seed = seed * 1664525u + 1013904223u;
        const double t = static_cast<double> (i) / rate;
        const double decay = std::exp (-4.0 * std::fmod (t, 0.25));
        const double noise = static_cast<double> (seed >> 8) / 8388608.0 - 1.0;
        r.inL[i] = static_cast<float> (0.4 * decay * std::sin (2.0 * M_PI * 196.0 * t) + 0.01 * noise);
        r.inR[i] = static_cast<float> (0.3 * decay * std::sin (2.0 * M_PI * 294.0 * t) - 0.01 * noise);
    }
    LV2_Handle h = d->instantiate (d, rate, bundle.c_str(), nullptr);
    if (h == nullptr)
        return r;
    std::vector<float> values;
    values.reserve (c.settings.size());
    for (const auto& [port, value] : c.settings)
    {
        values.push_back (value);
        d->connect_port (h, port, &values.back());
    }
    d->activate (h);
    const size_t blocks[] = { 512, 1, 77, 2048, 128 };
    for (size_t at = 0, b = 0; at < frames; ++b)
    {
        const size_t n = std::min (blocks[b % std::size (blocks)], frames - at);
        d->connect_port (h, portInL, r.inL.data() + at);
        d->connect_port (h, portInR, c.monoInput ? nullptr : r.inR.data() + at);
        d->connect_port (h, portOutL, r.outL.data() + at);
        d->connect_port (h, portOutR, r.outR.data() + at);
        d->run (h, static_cast<uint32_t> (n));
        at += n;
    }
    d->deactivate (h);
    d->cleanup (h);
    return r;
}

bool sameBits (const std::vector<float>& a, const std::vector<float>& b, size_t from = 0)
{
    return a.size() == b.size() && from <= a.size()
           && std::memcmp (a.data() + from, b.data() + from, (a.size() - from) * sizeof (float)) == 0;
}

class Lv2BundleRun : public ::testing::TestWithParam<Case>
{
};

TEST_P (Lv2BundleRun, ProcessesAsTheLinkedEngine)
{
    Module module;
    ASSERT_NE (module.entry, nullptr) << dlerror();
    const Rendering fromBundle = render (module.entry (0), GetParam());
    const Rendering linked = render (engineDescriptor(), GetParam());
    EXPECT_TRUE (sameBits (fromBundle.outL, linked.outL));
    EXPECT_TRUE (sameBits (fromBundle.outR, linked.outR));
    float peak = 0.0f;
    for (const auto* out : { &fromBundle.outL, &fromBundle.outR })
        for (float v : *out)
        {
            ASSERT_TRUE (std::isfinite (v));
            peak = std::max (peak, std::fabs (v));
        }
    EXPECT_GT (peak, 1.0e-3f);
}

// Every stage switched out: after the stages' own fades (10 ms) the output is the input, bit for bit.
TEST (Lv2Bundle, EveryStageSwitchedOutPassesTheInputThrough)
{
    Module module;
    ASSERT_NE (module.entry, nullptr) << dlerror();
    const Rendering r = render (module.entry (0), { "switched out", { { portBoosterOn, 0.0f }, { portAc30On, 0.0f },
                                                                       { portSpeakerOn, 0.0f } }, false });
    EXPECT_TRUE (sameBits (r.outL, r.inL, 2048));
    EXPECT_TRUE (sameBits (r.outR, r.inR, 2048));
    EXPECT_FALSE (sameBits (r.outL, r.inL)) << "the fade-out itself should be heard";
}

INSTANTIATE_TEST_SUITE_P (
    Settings, Lv2BundleRun,
    ::testing::Values (Case { "defaults", {}, false },
                       Case { "spatial_standard_mono", { { portSpatialStereo, 1.0f }, { portAmpMode, 0.0f } }, true },
                       Case { "treble_eq_first_driven",
                              { { portBoosterMode, 0.0f }, { portEqPosition, 1.0f }, { portEqLowGainDb, 6.0f },
                                { portAc30DriveDb, 12.0f }, { portSpeakerVoiceL, 3.0f }, { portSpeakerVoiceR, 6.0f } },
                              false }),
    [] (const ::testing::TestParamInfo<Case>& param) { return std::string (param.param.label); });

} // namespace
} // namespace torvell::test
