/*
 * Saves one processor, loads the block into another and expects the same raw values back. The
 * source and target start from different settings, so a load that did nothing would fail. Other
 * tests pin the saved format itself: the exact bytes of a default instance, the XML children and
 * their numbers, and how far the length field may exceed the data.
 */
#include "StateTestSupport.h"

using namespace statetest;

namespace
{

// Compares the bytes of each float, which is stricter than ==: 0.0 and -0.0 count as different.
// The loop follows expected, so loaded must hold at least as many values.
void expectBitIdentical (const RawValues& loaded, const RawValues& expected)
{
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ (std::memcmp (&expected[i], &loaded[i], sizeof (float)), 0) << parameterPortTable[i].id;
}

TEST (StateRoundTrip, FreshInstanceRestoresIdenticalRawValues)
{
    auto source = makeProcessor();
    auto target = makeNonDefaultProcessor();

    load (*target, save (*source));

    expectBitIdentical (rawValues (*target), rawValues (*source));
}

TEST (StateRoundTrip, EveryNonDefaultSettingSurvives)
{
    auto source = makeNonDefaultProcessor();
    // Makes sure each setting really took effect in the source. The value went through the 0 to 1
    // range and back, hence the small tolerance.
    for (const auto& [id, value] : nonDefaultSettings())
        ASSERT_NEAR (raw (*source, id), value, 1.0e-6f) << id;

    auto target = makeProcessor();
    load (*target, save (*source));

    expectBitIdentical (rawValues (*target), rawValues (*source));

    // A second generation saves exactly what the first did.
    EXPECT_EQ (save (*target), save (*source));
}

TEST (StateRoundTrip, DefaultInstanceSavesTheGoldenBytes)
{
    auto processor = makeProcessor();
    const auto block = save (*processor);

    // The children follow the tree's own order, which the framework keeps sorted by id.
    const std::string expectedText =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <PARAMETERS>"
        "<PARAM id=\"ac30_drive_db\" value=\"0.0\"/>"
        "<PARAM id=\"ac30_on\" value=\"1.0\"/>"
        "<PARAM id=\"amp_mode\" value=\"1.0\"/>"
        "<PARAM id=\"booster_mode\" value=\"2.0\"/>"
        "<PARAM id=\"booster_on\" value=\"1.0\"/>"
        "<PARAM id=\"drive_attenuation\" value=\"0.0\"/>"
        "<PARAM id=\"enabled\" value=\"1.0\"/>"
        "<PARAM id=\"eq_high_gain_db\" value=\"0.0\"/>"
        "<PARAM id=\"eq_high_mid_freq\" value=\"1.0\"/>"
        "<PARAM id=\"eq_high_mid_gain_db\" value=\"0.0\"/>"
        "<PARAM id=\"eq_low_gain_db\" value=\"0.0\"/>"
        "<PARAM id=\"eq_low_mid_freq\" value=\"1.0\"/>"
        "<PARAM id=\"eq_low_mid_gain_db\" value=\"0.0\"/>"
        "<PARAM id=\"eq_position\" value=\"3.0\"/>"
        "<PARAM id=\"input_attenuation\" value=\"0.0\"/>"
        "<PARAM id=\"input_level_db\" value=\"0.0\"/>"
        "<PARAM id=\"output_db\" value=\"0.0\"/>"
        "<PARAM id=\"output_stage_age\" value=\"1.0\"/>"
        "<PARAM id=\"spatial_stereo\" value=\"0.0\"/>"
        "<PARAM id=\"speaker_on\" value=\"1.0\"/>"
        "<PARAM id=\"speaker_voice_l\" value=\"0.0\"/>"
        "<PARAM id=\"speaker_voice_r\" value=\"0.0\"/>"
        "<PARAM id=\"tb_output_db\" value=\"0.0\"/>"
        "</PARAMETERS>";

    // The block is the four characters VC2!, the text length in four bytes with the lowest first,
    // the text, and a zero. A length of 0x0456 would be written as 56 04 00 00.
    Bytes expected { 0x56, 0x43, 0x32, 0x21 };
    const auto length = static_cast<uint32_t> (expectedText.size());
    for (int shift = 0; shift < 32; shift += 8)
        expected.push_back (static_cast<uint8_t> (length >> shift));
    expected.insert (expected.end(), expectedText.begin(), expectedText.end());
    expected.push_back (0);

    EXPECT_EQ (textOf (block), expectedText);
    EXPECT_EQ (block, expected);
    // The 9 bytes outside the text are the magic (4), the length (4) and the closing zero (1).
    EXPECT_EQ (lengthField (block), block.size() - 9);
}

TEST (StateRoundTrip, SavedValuesAreTheRawValues)
{
    auto processor = makeNonDefaultProcessor();
    const auto xml = juce::parseXML (juce::String (textOf (save (*processor))));
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getNumChildElements(), 23);

    for (const auto& row : parameterPortTable)
    {
        const auto* child = xml->getChildByAttribute ("id", row.id);
        ASSERT_NE (child, nullptr) << row.id;
        EXPECT_EQ (child->getTagName(), "PARAM");
        // The equality is exact, so the saved text must carry enough digits to give back the same
        // float.
        EXPECT_EQ (static_cast<float> (child->getDoubleAttribute ("value")), raw (*processor, row.id)) << row.id;
    }
}

TEST (StateRoundTrip, LengthBeyondTheDataStillLoads)
{
    auto source = makeNonDefaultProcessor();
    const auto wanted = rawValues (*source);

    const auto size = static_cast<uint32_t> (save (*source).size());
    // The true text length is size - 9. The first value also counts the closing zero, the second
    // runs past the block, and the third is the largest length with the top bit clear; the
    // rejection tests expect lengths with that bit set to be refused.
    for (const uint32_t length : { size - 8u, size + 100u, 0x7fffffffu })
    {
        auto block = save (*source);
        putLength (block, length);
        auto target = makeProcessor();
        load (*target, block);
        EXPECT_EQ (rawValues (*target), wanted) << length;
    }

    // Without the trailing zero the text is still whole.
    auto block = save (*source);
    block.pop_back();
    auto target = makeProcessor();
    load (*target, block);
    EXPECT_EQ (rawValues (*target), wanted);
}

} // namespace
