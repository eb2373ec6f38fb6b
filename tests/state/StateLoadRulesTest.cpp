/*
 * Loads hand-built state blocks into a processor and checks the raw values they leave behind. A
 * typical test takes a child list holding the non-default settings, drops or replaces entries or
 * adds extra XML, wraps the text as a block and loads it. Two helpers then judge the result: one
 * compares the non-default settings with named exceptions, the other saves again and compares the
 * document with the live parameters. Where a test starts from a non-default processor, a parameter
 * that was left alone differs from one that was reset.
 */
#include "StateTestSupport.h"

#include "StateXmlShape.h"

using namespace statetest;

namespace
{

// The non-default settings, with the raw values the given ids are expected to take instead.
void expectNonDefaultsExcept (OskaroAC30SIMTelvaneAudioProcessor& p, const std::vector<std::pair<std::string, float>>& changed)
{
    for (const auto& [id, value] : nonDefaultSettings())
    {
        auto expected = value;
        // An id in changed that is not among the non-default settings is never compared, and the
        // last entry for an id wins.
        for (const auto& [changedId, changedValue] : changed)
            if (changedId == id)
                expected = changedValue;
        EXPECT_NEAR (raw (p, id), expected, 1.0e-6f) << id;
    }
}

// The saved document after a load: exactly one PARAM child per parameter, holding its raw value.
void expectSavedStateMatchesParameters (OskaroAC30SIMTelvaneAudioProcessor& p)
{
    const auto xml = juce::parseXML (juce::String::fromUTF8 (textOf (save (p)).c_str()));
    // A failed ASSERT leaves this helper, not the calling test.
    ASSERT_NE (xml, nullptr);
    for (const auto& row : parameterPortTable)
    {
        int count = 0;
        // Counts children of any tag, so a repeated PARAM or another element carrying a
        // parameter's id fails the check.
        for (const auto* child : xml->getChildIterator())
            if (child->getStringAttribute ("id") == row.id)
            {
                ++count;
                EXPECT_EQ (child->getTagName(), "PARAM") << row.id;
                ASSERT_TRUE (child->hasAttribute ("value")) << row.id;
                // The exact comparison needs the saved text to give back the same float.
                EXPECT_EQ (static_cast<float> (child->getDoubleAttribute ("value")), raw (p, row.id)) << row.id;
            }
        EXPECT_EQ (count, 1) << row.id;
    }
}

// Also from a parameter already at its default and already saved, where the framework alone
// would leave the new child without a value.
TEST (StateLoadRules, MissingChildGetsItsDefaultWhileTheOthersLoad)
{
    // 1 differs from the default of 0 and forces a change; 0 is the case where the value does not
    // move.
    for (const float before : { 1.0f, 0.0f })
    {
        auto p = makeProcessor();
        setRaw (*p, "spatial_stereo", before);
        // The returned block is dropped; the call is there so the state has been saved once before
        // the load.
        save (*p);

        auto children = nonDefaultChildren();
        children.erase (children.begin() + static_cast<long> (indexOf ("spatial_stereo")));
        load (*p, blockAround (stateDocument (children)));

        expectNonDefaultsExcept (*p, { { "spatial_stereo", 0.0f } });
        expectSavedStateMatchesParameters (*p);
    }
}

TEST (StateLoadRules, EmptyRootGivesEveryDefault)
{
    auto fresh = makeProcessor();
    auto p = makeNonDefaultProcessor();
    load (*p, blockAround ("<PARAMETERS/>"));

    EXPECT_EQ (rawValues (*p), rawValues (*fresh));
    expectSavedStateMatchesParameters (*p);
}

struct Conversion
{
    const char* id;
    const char* stored;
    float expected;
};

class StoredValueConversion : public ::testing::TestWithParam<Conversion>
{
};

// Values are clamped to the range, then snapped to the parameter's step.
TEST_P (StoredValueConversion, ClampsAndSnaps)
{
    const auto c = GetParam();
    auto p = makeNonDefaultProcessor();
    auto children = nonDefaultChildren();
    replaceValue (children, c.id, c.stored);
    load (*p, blockAround (stateDocument (children)));

    expectNonDefaultsExcept (*p, { { c.id, c.expected } });
    expectSavedStateMatchesParameters (*p);
}

// 30 is clamped to 20, 2.7 snaps to 2.5, and 2.5e1 is 25, so it is clamped to 20 as well. 1e30 is
// finite and is therefore clamped rather than replaced by the default.
INSTANTIATE_TEST_SUITE_P (
    Levels, StoredValueConversion,
    ::testing::Values (Conversion { "output_db", "30", 20.0f }, Conversion { "output_db", "2.7", 2.5f },
                       Conversion { "output_db", "-2.7", -2.5f }, Conversion { "output_db", "1e30", 20.0f },
                       Conversion { "output_db", "-1e30", -20.0f }, Conversion { "output_db", "+5", 5.0f },
                       Conversion { "output_db", "2.5e1", 20.0f }, Conversion { "eq_low_gain_db", "13", 12.0f },
                       Conversion { "eq_high_gain_db", "-3.3", -3.5f },
                       Conversion { "output_stage_age", "0.374", 0.37f },
                       Conversion { "output_stage_age", "0", 0.1f }, Conversion { "output_stage_age", "7", 1.0f }));

// Choices and switches go to the nearest whole number: 5.6 gives 6, 1.4 gives 1 and 0.7 gives 1.
// 7.6 is clamped to the top choice, 2.
INSTANTIATE_TEST_SUITE_P (
    ChoicesAndSwitches, StoredValueConversion,
    ::testing::Values (Conversion { "booster_mode", "7.6", 2.0f }, Conversion { "booster_mode", "-3", 0.0f },
                       Conversion { "eq_position", "1.4", 1.0f }, Conversion { "speaker_voice_l", "5.6", 6.0f },
                       Conversion { "enabled", "0.7", 1.0f }, Conversion { "booster_on", "1", 1.0f },
                       Conversion { "spatial_stereo", "0.2", 0.0f }));

class UnusableValue : public ::testing::TestWithParam<const char*>
{
};

// A value that is not a finite number counts as a missing child: the parameter gets its default.
TEST_P (UnusableValue, GivesTheDefault)
{
    auto fresh = makeProcessor();
    auto p = makeNonDefaultProcessor();
    auto children = nonDefaultChildren();
    for (const char* id : { "eq_position", "booster_on", "output_db" })
        replaceValue (children, id, GetParam());
    load (*p, blockAround (stateDocument (children)));

    expectNonDefaultsExcept (*p, { { "eq_position", raw (*fresh, "eq_position") },
                                   { "booster_on", raw (*fresh, "booster_on") },
                                   { "output_db", raw (*fresh, "output_db") } });
    expectSavedStateMatchesParameters (*p);
}

// 1e999 is beyond the range of a double, and &#x31;e reads as 1e, an exponent without digits.
// Extra text or a space around a number spoils it, while the +5 in the conversions is accepted.
INSTANTIATE_TEST_SUITE_P (Texts, UnusableValue,
                          ::testing::Values ("abc", "", "nan", "NaN", "-nan", "inf", "-inf", "infinity", "1e999",
                                             "-1e999", "0x10", "3abc", " 3", "3 ", "--3", "+-3", "+", "1,5", "&#x31;e"));

TEST (StateLoadRules, ChildWithoutValueGivesTheDefault)
{
    auto fresh = makeProcessor();
    auto p = makeNonDefaultProcessor();
    // Puts the parameter at its default and saves it before the load, so no change of value can
    // cover for the absent attribute.
    setRaw (*p, "eq_position", raw (*fresh, "eq_position"));
    save (*p);
    auto children = nonDefaultChildren();
    children.erase (children.begin() + static_cast<long> (indexOf ("eq_position")));
    load (*p, blockAround (stateDocument (children, "<PARAM id=\"eq_position\"/>")));

    expectNonDefaultsExcept (*p, { { "eq_position", raw (*fresh, "eq_position") } });
    expectSavedStateMatchesParameters (*p);
}

TEST (StateLoadRules, FirstChildWithAnIdDecides)
{
    auto p = makeNonDefaultProcessor();
    // The second output_db child has to come after the listed ones. The check on the saved state
    // also requires that the duplicate is gone.
    load (*p, blockAround (stateDocument (nonDefaultChildren(), "<PARAM id=\"output_db\" value=\"-5\"/>")));
    expectNonDefaultsExcept (*p, {});
    expectSavedStateMatchesParameters (*p);

    // The first one decides even when its value is unusable.
    auto children = nonDefaultChildren();
    replaceValue (children, "output_db", "abc");
    load (*p, blockAround (stateDocument (children, "<PARAM id=\"output_db\" value=\"-5\"/>")));
    expectNonDefaultsExcept (*p, { { "output_db", 0.0f } });
}

TEST (StateLoadRules, OnlyParamChildrenSetParameters)
{
    auto p = makeNonDefaultProcessor();
    load (*p, blockAround (stateDocument (nonDefaultChildren(), "<OTHER id=\"output_db\" value=\"-5\"/>")));
    expectNonDefaultsExcept (*p, {});
    // The save must hold exactly one child with the id output_db, so the OTHER element may not
    // survive there, unlike the unknown children in the next test.
    expectSavedStateMatchesParameters (*p);
}

TEST (StateLoadRules, UnknownChildrenStayAndChangeNothing)
{
    auto p = makeProcessor();
    const std::string unknown = "<PARAM id=\"future_knob\" value=\"4\"/><NOTE text=\"a &amp; b\"/>";
    load (*p, blockAround (stateDocument (nonDefaultChildren(), unknown)));

    expectNonDefaultsExcept (*p, {});
    expectSavedStateMatchesParameters (*p);
    const auto saved = textOf (save (*p));
    // The search is for literal text, so attribute order and the escaped ampersand have to come
    // back unchanged.
    EXPECT_NE (saved.find ("<PARAM id=\"future_knob\" value=\"4\"/>"), std::string::npos);
    EXPECT_NE (saved.find ("<NOTE text=\"a &amp; b\"/>"), std::string::npos);
}

// Comments, processing instructions, CDATA, character references, single quotes and line breaks
// are ordinary XML and load like the plug-in's own single-line form.
TEST (StateLoadRules, OrdinaryXmlVariationsLoad)
{
    std::string text = "<?xml version='1.0' encoding='UTF-8'?>\r\n<!-- saved by hand -->\n<?editor note?>\n<PARAMETERS note='x > y'>\n";
    // For output_db the value is spelled with character references, &#x31; for 1 and &#57; for 9,
    // which makes 19.5.
    for (const auto& [id, value] : nonDefaultChildren())
        text += "  <PARAM value='" + (id == "output_db" ? std::string ("&#x31;&#57;.5") : value) + "' id = \"" + id + "\" />\n";
    // The PARAM inside CDATA is text, so its -20 must not reach output_db.
    text += "  <NOTE><![CDATA[<PARAM id=\"output_db\" value=\"-20\"/>]]> caf\xC3\xA9 &lt;&#233;&gt;</NOTE><!-- end -->\n</PARAMETERS >\n";

    auto p = makeProcessor();
    load (*p, blockAround (text));
    expectNonDefaultsExcept (*p, {});
    expectSavedStateMatchesParameters (*p);
}

TEST (StateLoadRules, NestingUpToTheLimitLoads)
{
    std::string nested;
    // The root is level 1, so counting from 2 ends exactly at the limit.
    for (int level = 2; level <= stateNestingLimit; ++level)
        nested += "<X>";
    for (int level = 2; level <= stateNestingLimit; ++level)
        nested += "</X>";

    auto p = makeProcessor();
    load (*p, blockAround (stateDocument (nonDefaultChildren(), nested)));
    expectNonDefaultsExcept (*p, {});
}

TEST (StateLoadRules, DocumentOfSeveralMegabytesLoads)
{
    const std::string bigAttribute = "<BLOB data=\"" + std::string (4 << 20, 'x') + "\"/>";
    std::string manyChildren;
    for (int i = 0; i < 50000; ++i)
        manyChildren += "<PARAM id=\"unknown" + std::to_string (i) + "\" value=\"1\"/>";

    auto p = makeProcessor();
    load (*p, blockAround (stateDocument (nonDefaultChildren(), bigAttribute + manyChildren)));
    expectNonDefaultsExcept (*p, {});
    // The 50000 small children come to at most 1.8 million characters as written here, so a save
    // above 4194304 bytes points to the big attribute having been kept.
    EXPECT_GT (save (*p).size(), size_t { 4 << 20 });
}

} // namespace
