#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

namespace conformance
{
namespace
{

struct Module
{
    const char* label;
    const char* path;
};

juce::String readelf (const juce::String& options, const juce::String& path)
{
    juce::ChildProcess tool;
    if (! tool.start (juce::StringArray { "readelf", "-W", options, path }))
        return {};
    return tool.readAllProcessOutput();
}

class ModuleThreadLocals : public ::testing::TestWithParam<Module>
{
};

// A thread-local in a dlopen'ed module that is reached through the dynamic model gets its storage
// from malloc on its first touch in each thread, which for the host's audio thread is inside
// processing. Every thread-local in the modules must use the static (initial-exec) model, which
// the loader reserves when the module loads: no dynamic TLS relocations may remain.
TEST_P (ModuleThreadLocals, UseOnlyStorageReservedAtLoadTime)
{
    const juce::File module (GetParam().path);
    ASSERT_TRUE (module.existsAsFile()) << "the build makes " << GetParam().path << " first";
    const auto relocations = readelf ("--relocs", module.getFullPathName());
    ASSERT_TRUE (relocations.contains ("Relocation section")) << "readelf (binutils) must be installed";
    for (const char* dynamic : { "R_X86_64_DTPMOD64", "R_X86_64_DTPOFF64", "R_X86_64_TLSDESC" })
        EXPECT_FALSE (relocations.contains (dynamic)) << GetParam().label << " still reaches a thread-local through " << dynamic;

    // glibc keeps only a small reserve for the static thread-locals of modules opened later.
    const auto segments = readelf ("--segments", module.getFullPathName());
    const auto tls = segments.fromFirstOccurrenceOf ("  TLS ", false, false).upToFirstOccurrenceOf ("\n", false, false);
    const auto memorySize = juce::StringArray::fromTokens (tls, false)[4];
    EXPECT_LE (memorySize.getHexValue64(), 128) << GetParam().label << ": " << tls;
}

INSTANTIATE_TEST_SUITE_P (Bundles, ModuleThreadLocals,
                          ::testing::Values (Module { "VST3", TORVELL_VST3_PATH "/Contents/x86_64-linux/TORVELL.so" },
                                             Module { "LV2", TORVELL_LV2_PATH "/torvell.so" }),
                          [] (const auto& test) { return std::string (test.param.label); });

} // namespace
} // namespace conformance
