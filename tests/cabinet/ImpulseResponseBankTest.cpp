/*
 * Checks the eight embedded speaker responses, the decoder that turns their Base64 text into
 * samples, and the filter bank built from them. The first tests measure the embedded data, the
 * next feed the decoder files assembled with the WaveText.h builders, and the last compare the
 * bank with decoded samples. Expected samples come from a fixed ramp or a second decode, so they
 * are compared exactly. voiceLayouts and resources::speakerVoiceTexts share one index and must
 * keep the same order.
 */
#include "WaveText.h"
#include "cabinet/EmbeddedVoices.h"
#include "cabinet/ImpulseResponseBank.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace torvell
{
namespace
{

using namespace torvell::test;

// Runs from -0.4 up to 0.596 and starts again after 997 samples. That period shares no factor with
// block sizes such as 32 or 256, so samples shifted by a block do not match by chance. A shorter
// ramp is the start of a longer one, which lets one expected vector serve several lengths.
std::vector<float> rampSamples (size_t count)
{
    std::vector<float> v (count);
    for (size_t i = 0; i < count; ++i)
        v[i] = 0.001f * float (i % 997) - 0.4f;
    return v;
}

// A small accepted file: 12 bytes of RIFF header, 24 of fmt chunk, 8 of data header and 4 per
// sample, so 2048 samples give 8236 bytes.
std::string goodFile (size_t samples = 2048)
{
    return riff (chunk ("fmt ", fmtBody (3, 1, 48000, 32)) + chunk ("data", floatBody (rampSamples (samples))));
}

// ------------------------------------------------------------------ the embedded voices

struct VoiceLayout
{
    const char* name;
    std::vector<std::string> chunks;
    // The 8236 bytes of a plain file plus the extra chunks: fact adds 12 and PEAK 24, giving 8272,
    // while the last voice has fact and a longer fmt body, 8236 + 12 + 2 = 8250.
    size_t decodedBytes;
};

const VoiceLayout voiceLayouts[8] = {
    { "Blue / Cap Edge REF", { "fmt ", "fact", "PEAK", "data" }, 8272 },
    { "Blue / Cap", { "fmt ", "fact", "PEAK", "data" }, 8272 },
    { "Blue / Cone EF", { "fmt ", "data" }, 8236 },
    { "Blue / Edge", { "fmt ", "fact", "PEAK", "data" }, 8272 },
    { "G12-100", { "fmt ", "fact", "data" }, 8248 },
    { "G12H Anniversary", { "fmt ", "fact", "data" }, 8248 },
    { "Vintage 30", { "fmt ", "fact", "data" }, 8248 },
    { "Blue / Anechoic", { "fmt ", "fact", "data" }, 8250 },
};

TEST (EmbeddedVoices, FilesHaveTheStatedChunkLayoutAndSizes)
{
    for (uint32_t v = 0; v < 8; ++v)
    {
        SCOPED_TRACE (voiceLayouts[v].name);
        const char* text = resources::speakerVoiceTexts[v];
        const size_t length = std::strlen (text);
        // Four characters carry three bytes, rounded up: 8236 bytes need 2746 groups or 10984
        // characters, and 8272 bytes need 2758 groups or 11032.
        EXPECT_GE (length, 10984u);
        EXPECT_LE (length, 11032u);

        const std::string bytes = fromBase64 (text);
        ASSERT_EQ (bytes.size(), voiceLayouts[v].decodedBytes);
        ASSERT_EQ (bytes.substr (0, 4), "RIFF");
        ASSERT_EQ (bytes.substr (8, 4), "WAVE");

        std::vector<std::string> tags;
        // Walks the chunks after the 12-byte header; the condition keeps all eight bytes of a
        // chunk header inside the string.
        for (size_t pos = 12; pos + 8 <= bytes.size();)
        {
            // Goes through uint8_t first, because a negative char would sign-extend and set the
            // upper bits of the size.
            const uint32_t size = uint32_t (uint8_t (bytes[pos + 4])) | uint32_t (uint8_t (bytes[pos + 5])) << 8
                                | uint32_t (uint8_t (bytes[pos + 6])) << 16 | uint32_t (uint8_t (bytes[pos + 7])) << 24;
            const std::string tag = bytes.substr (pos, 4);
            tags.push_back (tag);
            if (tag == "fmt ")
            {
                EXPECT_EQ (size, v == 7 ? 18u : 16u);
            }
            if (tag == "data")
            {
                EXPECT_EQ (size, 8192u);
            }
            // An odd-sized body is followed by a pad byte that its size does not count.
            pos += 8 + size + (size & 1u);
        }
        EXPECT_EQ (tags, voiceLayouts[v].chunks);
    }
}

TEST (EmbeddedVoices, ResponsesMeetTheirLevelShapeAndDcProperties)
{
    for (uint32_t v = 0; v < 8; ++v)
    {
        SCOPED_TRACE (voiceLayouts[v].name);
        std::vector<float> h (cabinetResponseLength);
        ASSERT_TRUE (readEmbeddedWave (resources::speakerVoiceTexts[v], h.data()));

        // Every sample is a multiple of 2^-32 below 1, so this double sum is exact in any order.
        double sum = 0.0, energy = 0.0, early = 0.0, last = 0.0;
        size_t peakAt = 0;
        for (size_t i = 0; i < cabinetResponseLength; ++i)
        {
            sum += h[i];
            energy += double (h[i]) * h[i];
            if (i < 1536)
                early += double (h[i]) * h[i];
            if (i >= cabinetResponseLength - 256)
                last += double (h[i]) * h[i];
            if (std::fabs (h[i]) > std::fabs (h[peakAt]))
                peakAt = i;
        }
        EXPECT_EQ (sum, 0.0);
        EXPECT_LT (peakAt, 8u);
        // The level below takes the log of the signed peak, so it needs a positive one: 0.2 gives
        // about -14 dB.
        EXPECT_GT (h[peakAt], 0.0f);
        const double peakDb = 20.0 * std::log10 (h[peakAt]);
        EXPECT_GE (peakDb, -16.0);
        EXPECT_LE (peakDb, -13.0);
        const double energyDb = 10.0 * std::log10 (energy);
        EXPECT_GE (energyDb, -7.5);
        EXPECT_LE (energyDb, -5.8);
        EXPECT_GE (early / energy, 0.999);
        const double tailDb = 10.0 * std::log10 (last / energy);
        EXPECT_LE (tailDb, -35.0);
        EXPECT_GE (tailDb, -46.0);
    }
}

// Compares the 28 pairs once each by summed absolute difference, which would be zero if two voices
// held the same samples.
TEST (EmbeddedVoices, VoicesDifferFromEachOther)
{
    std::vector<std::vector<float>> h (8, std::vector<float> (cabinetResponseLength));
    for (uint32_t v = 0; v < 8; ++v)
        ASSERT_TRUE (readEmbeddedWave (resources::speakerVoiceTexts[v], h[v].data()));
    for (uint32_t a = 0; a < 8; ++a)
        for (uint32_t b = a + 1; b < 8; ++b)
        {
            double diff = 0.0;
            for (size_t i = 0; i < cabinetResponseLength; ++i)
                diff += std::fabs (double (h[a][i]) - h[b][i]);
            EXPECT_GT (diff, 0.5) << a << " vs " << b;
        }
}

// ------------------------------------------------------------------ readEmbeddedWave

struct WaveCase
{
    const char* what;
    std::string text;
    bool accepted;
    size_t samples; // how many of rampSamples() are expected at the start when accepted
};

// Adds a line break after every 76th character and some characters outside the Base64 alphabet
// after positions 7, 507, 1007 and so on. A reader that skips them must still produce the same
// bytes.
std::string withStrayCharacters (const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i)
    {
        out += text[i];
        if (i % 76 == 75)
            out += "\r\n";
        if (i % 500 == 7)
            out += " *~";
    }
    return out;
}

// The entries are variations of a good file. 2240 samples make 44 + 8960 = 9004 bytes, just over
// the limit, while 2100 make 8444 and are accepted but cut. The sizes near 2^32 would wrap in
// 32-bit arithmetic: 0xFFFFFFFF plus a pad byte and the 8-byte header becomes 8.
std::vector<WaveCase> waveCases()
{
    const std::string fmt = chunk ("fmt ", fmtBody (3, 1, 48000, 32));
    const std::string data = chunk ("data", floatBody (rampSamples (2048)));
    std::string intData (2048 * 2, '\x01');
    return {
        { "plain mono float file", toBase64 (goodFile()), true, 2048 },
        { "stereo", toBase64 (riff (chunk ("fmt ", fmtBody (3, 2, 48000, 32)) + data)), false, 0 },
        { "44.1 kHz", toBase64 (riff (chunk ("fmt ", fmtBody (3, 1, 44100, 32)) + data)), false, 0 },
        { "16-bit integer", toBase64 (riff (chunk ("fmt ", fmtBody (1, 1, 48000, 16)) + chunk ("data", intData))), false, 0 },
        { "24-bit integer", toBase64 (riff (chunk ("fmt ", fmtBody (1, 1, 48000, 24)) + data)), false, 0 },
        { "odd-sized chunk before the data", toBase64 (riff (fmt + chunk ("LIST", "abc") + data)), true, 2048 },
        { "18-byte fmt", toBase64 (riff (chunk ("fmt ", fmtBody (3, 1, 48000, 32, true)) + data)), true, 2048 },
        { "fact and peak chunks", toBase64 (riff (fmt + chunk ("fact", std::string (4, '\0')) + chunk ("PEAK", std::string (16, '\x02')) + data)), true, 2048 },
        { "line breaks and stray characters", withStrayCharacters (toBase64 (goodFile())), true, 2048 },
        { "short data", toBase64 (goodFile (100)), true, 100 },
        { "long data cut at 2048", toBase64 (goodFile (2100)), true, 2048 },
        { "decodes to more than 9000 bytes", toBase64 (goodFile (2240)), false, 0 },
        { "data chunk runs past the end", toBase64 (riff (fmt + chunk ("data", floatBody (rampSamples (100)), 9000))), false, 0 },
        { "no data chunk", toBase64 (riff (fmt + chunk ("junk", std::string (64, 'x')))), false, 0 },
        { "data size near 2^32", toBase64 (riff (fmt + chunk ("data", floatBody (rampSamples (64)), 0xFFFFFFFCu))), false, 0 },
        { "chunk size near 2^32 before the data", toBase64 (riff (fmt + chunk ("junk", "ab", 0xFFFFFFFFu) + data)), false, 0 },
        { "later fmt chunk counts", toBase64 (riff (chunk ("fmt ", fmtBody (3, 2, 44100, 32)) + fmt + data)), true, 2048 },
        { "later good data chunk after a truncated one is not reached", toBase64 (riff (fmt + chunk ("data", "", 70000) + data)), false, 0 },
        { "not RIFF", toBase64 ("RIFX" + goodFile().substr (4)), false, 0 },
        { "not WAVE", toBase64 (goodFile().substr (0, 8) + "AVI " + goodFile().substr (12)), false, 0 },
        { "fewer than 44 bytes", toBase64 (goodFile().substr (0, 43)), false, 0 },
        { "padding ends the text", toBase64 (goodFile().substr (0, 100)) + "=" + toBase64 (goodFile()), false, 0 },
        { "empty text", "", false, 0 },
    };
}

TEST (ReadEmbeddedWave, AcceptsOrRejectsEachTextAsAWhole)
{
    const auto expected = rampSamples (2100);
    for (const auto& c : waveCases())
    {
        SCOPED_TRACE (c.what);
        // The filler is not a value the ramp takes, so a sample the reader leaves unwritten shows
        // up in the comparison.
        std::vector<float> out (cabinetResponseLength, 123.0f);
        EXPECT_EQ (readEmbeddedWave (c.text.c_str(), out.data()), c.accepted);
        for (size_t i = 0; i < cabinetResponseLength; ++i)
        {
            const float want = i < c.samples ? expected[i] : 0.0f;
            ASSERT_EQ (out[i], want) << "sample " << i;
        }
    }
}

TEST (ReadEmbeddedWave, NullTextFails)
{
    std::vector<float> out (cabinetResponseLength, 1.0f);
    EXPECT_FALSE (readEmbeddedWave (nullptr, out.data()));
    EXPECT_EQ (out[0], 0.0f);
}

// ------------------------------------------------------------------ buildBank

struct BankFixture : ::testing::Test
{
    // Both transforms are prepared before buildBank receives them. GoogleTest makes a new fixture,
    // and so a new bank, for each test.
    void SetUp() override
    {
        shortFft->prepare();
        longFft->prepare();
    }
    std::unique_ptr<FoldedFft<32>> shortFft = std::make_unique<FoldedFft<32>>();
    std::unique_ptr<FoldedFft<256>> longFft = std::make_unique<FoldedFft<256>>();
    std::unique_ptr<ImpulseResponseBank> bank = std::make_unique<ImpulseResponseBank>();
};

// Tap k holds sample 31 - k: tap 0 is h[31] and tap 31 is h[0]. Called without texts, buildBank is
// expected to use the embedded voices.
TEST_F (BankFixture, HeadTapsAreTheFirstSamplesReversed)
{
    buildBank (*bank, *shortFft, *longFft);
    for (uint32_t v = 0; v < 8; ++v)
    {
        std::vector<float> h (cabinetResponseLength);
        ASSERT_TRUE (readEmbeddedWave (resources::speakerVoiceTexts[v], h.data()));
        for (uint32_t k = 0; k < 32; ++k)
            ASSERT_EQ (bank->voices[v].headTaps[k], h[31 - k]) << "voice " << v << " tap " << k;
    }
}

// A voice whose text cannot be read becomes a single 1 at the first sample. In reversed order that
// sample is tap 31. It lies within the 32 head taps, so nothing is left for the two sets of
// spectra and they must be zero.
TEST_F (BankFixture, FailedTextsBecomeUnitImpulses)
{
    const std::string good = toBase64 (goodFile());
    const char* texts[8] = { good.c_str(), "not base64 at all!", "", good.c_str(), "QUJD", good.c_str(), good.c_str(), good.c_str() };
    buildBank (*bank, *shortFft, *longFft, texts);

    for (uint32_t v : { 1u, 2u, 4u })
    {
        const VoiceData& voice = bank->voices[v];
        for (uint32_t k = 0; k < 32; ++k)
            EXPECT_EQ (voice.headTaps[k], k == 31 ? 1.0f : 0.0f);
        for (const auto& s : voice.Hshort)
            for (uint32_t i = 0; i < 32; ++i)
                ASSERT_TRUE (s.re[i] == 0.0f && s.im[i] == 0.0f);
        for (const auto& s : voice.Hlong)
            for (uint32_t i = 0; i < 256; ++i)
                ASSERT_TRUE (s.re[i] == 0.0f && s.im[i] == 0.0f);
    }
    // A failed neighbour leaves voice 0 alone: its last tap is the ramp's first sample, -0.4.
    EXPECT_EQ (bank->voices[0].headTaps[31], rampSamples (1)[0]);
}

} // namespace
} // namespace torvell
