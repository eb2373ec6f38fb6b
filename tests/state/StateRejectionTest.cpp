/*
 * Feeds malformed state blocks to a processor holding non-default settings and expects nothing to
 * change. Small helpers build a default document and damage it, a table pairs each damaged block
 * with a test name, and a parameterised test runs once per table row. Two further tests cover a
 * negative size and the cuts of a valid block. Each test compares raw values from before and
 * after, so a block that was wrongly accepted shows up as a moved parameter.
 */
#include "StateTestSupport.h"

#include "StateXmlShape.h"

#include <functional>

using namespace statetest;

namespace
{

// A default instance's document: accepting any of the blocks below would move every parameter.
std::string defaultText()
{
    // Taken from a real save, so the text inside the damaged blocks is what the processor itself
    // writes.
    auto p = makeProcessor();
    return textOf (save (*p));
}

// Builds a block around the full text and then overwrites only its length field, so the bytes and
// the stated length can disagree.
Bytes withLength (std::string text, uint32_t length)
{
    auto block = blockAround (text);
    putLength (block, length);
    return block;
}

// The default document with a child whose attribute holds the given bytes.
std::string defaultTextWithAttribute (const std::string& bytes)
{
    // The bytes go in unescaped, so a caller can place invalid UTF-8 or a broken reference in an
    // otherwise well-formed document. Searching from the end puts the new child after all the
    // parameters.
    auto text = defaultText();
    text.insert (text.rfind ("</PARAMETERS>"), "<NOTE text=\"" + bytes + "\"/>");
    return text;
}

// The root counts as the first level, so levels - 1 elements are added. With levels = 3 the loop
// runs twice and puts one X inside another, giving a depth of three.
std::string nestedDefaultText (int levels)
{
    std::string open, close;
    for (int i = 1; i < levels; ++i)
    {
        open += "<X>";
        close += "</X>";
    }
    auto text = defaultText();
    text.insert (text.rfind ("</PARAMETERS>"), open + close);
    return text;
}

// The name becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores. The block is built when make is called, so listing the rows does not create
// processors or the multi-megabyte texts.
struct BadBlock
{
    const char* name;
    std::function<Bytes()> make;
};

const std::vector<BadBlock>& badBlocks()
{
    // Some rows depend on exact positions. HeaderOnly states a length of 1 with no text behind it,
    // and NineBytes supplies that one byte. LengthShort drops the closing bracket of the last tag.
    // SequenceCutByTheLength ends after two bytes of a three-byte character, hence find + 2.
    // RootOneLetterLowerCase changes the final S, at index 10 of the opening tag and 11 of the
    // closing one. DocumentType skips 39 characters, the XML declaration and the space after it.
    // The garbage row starts from a fixed seed, so its bytes repeat on every run; the first is 60,
    // an opening angle bracket.
    static const std::vector<BadBlock> blocks {
        { "Empty", [] { return Bytes {}; } },
        { "OneByte", [] { return Bytes { 'V' }; } },
        { "MagicOnly", [] { return Bytes { 'V', 'C', '2', '!' }; } },
        { "HeaderOnly", [] { return Bytes { 'V', 'C', '2', '!', 1, 0, 0, 0 }; } },
        { "NineBytes", [] { return Bytes { 'V', 'C', '2', '!', 1, 0, 0, 0, '<' }; } },
        { "WrongMagic", [] { auto b = blockAround (defaultText()); b[3] = '?'; return b; } },
        { "MagicInLowerCase", [] { auto b = blockAround (defaultText()); b[0] = 'v'; b[1] = 'c'; return b; } },
        { "MagicReversed", [] { auto b = blockAround (defaultText()); std::swap (b[0], b[3]); std::swap (b[1], b[2]); return b; } },
        { "LengthZero", [] { return withLength (defaultText(), 0); } },
        { "LengthTopBit", [] { return withLength (defaultText(), 0x80000000u); } },
        { "LengthTopBitPlusText", [] { const auto t = defaultText(); return withLength (t, 0x80000000u | static_cast<uint32_t> (t.size())); } },
        { "LengthAllOnes", [] { return withLength (defaultText(), 0xffffffffu); } },
        { "LengthShort", [] { const auto t = defaultText(); return withLength (t, static_cast<uint32_t> (t.size()) - 1); } },
        { "NotXml", [] { return blockAround ("hello"); } },
        { "DeclarationOnly", [] { return blockAround ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"); } },
        { "WhiteSpaceOnly", [] { return blockAround (" \r\n\t"); } },
        { "ZeroFirst", [] { return blockAround (std::string (1, '\0') + defaultText()); } },
        { "ByteOrderMark", [] { return blockAround ("\xEF\xBB\xBF" + defaultText()); } },
        { "InvalidByte", [] { return blockAround (defaultTextWithAttribute ("\xFF")); } },
        { "StrayContinuation", [] { return blockAround (defaultTextWithAttribute ("\x80")); } },
        { "OverlongSlash", [] { return blockAround (defaultTextWithAttribute ("\xC0\xAF")); } },
        { "Surrogate", [] { return blockAround (defaultTextWithAttribute ("\xED\xA0\x80")); } },
        { "BeyondUnicode", [] { return blockAround (defaultTextWithAttribute ("\xF4\x90\x80\x80")); } },
        { "SequenceCutByTheBlockEnd", [] { auto b = blockAround (defaultText() + "\xE2\x82"); b.pop_back(); return b; } },
        { "SequenceCutByTheLength", [] { const auto t = defaultTextWithAttribute ("\xE2\x82\xAC"); return withLength (t, static_cast<uint32_t> (t.find ("\xE2") + 2)); } },
        { "RootLowerCase", [] { auto t = defaultText(); for (const char* tag : { "<PARAMETERS>", "</PARAMETERS>" }) t.replace (t.find (tag), std::strlen (tag), tag[1] == '/' ? "</parameters>" : "<parameters>"); return blockAround (t); } },
        { "RootOneLetterLowerCase", [] { auto t = defaultText(); t[t.find ("<PARAMETERS>") + 10] = 's'; t[t.rfind ("</PARAMETERS>") + 11] = 's'; return blockAround (t); } },
        { "RootSingular", [] { return blockAround ("<PARAMETER><PARAM id=\"output_db\" value=\"-20\"/></PARAMETER>"); } },
        { "RootLonger", [] { return blockAround ("<PARAMETERSX><PARAM id=\"output_db\" value=\"-20\"/></PARAMETERSX>"); } },
        { "ChildLeftOpen", [] { return blockAround ("<PARAMETERS><PARAM id=\"output_db\" value=\"-20\"></PARAMETERS>"); } },
        { "MismatchedClose", [] { return blockAround ("<PARAMETERS><PARAM id=\"output_db\" value=\"-20\"/></PARAMS>"); } },
        { "LastTagCutShort", [] { auto t = defaultText(); t.pop_back(); return blockAround (t); } },
        { "UnquotedValue", [] { return blockAround ("<PARAMETERS><PARAM id=\"output_db\" value=-20/></PARAMETERS>"); } },
        { "UnterminatedComment", [] { auto t = defaultText(); t.insert (t.find ("<PARAM "), "<!-- "); return blockAround (t); } },
        { "UnterminatedCdata", [] { auto t = defaultText(); t.insert (t.find ("<PARAM "), "<![CDATA[ "); return blockAround (t); } },
        { "UnterminatedCharacterReference", [] { return blockAround ("<PARAMETERS a=\"&#x"); } },
        { "CharacterReferenceToZero", [] { return blockAround (defaultTextWithAttribute ("&#0;")); } },
        { "UndeclaredEntity", [] { return blockAround (defaultTextWithAttribute ("&bogus;")); } },
        { "EntityHidingElements", [] { auto t = defaultText(); t.insert (t.rfind ("</PARAMETERS>"), "&<X><X><X>;"); return blockAround (t); } },
        // An attribute named twice: the parser keeps both, the tree reads the first and a save writes the last.
        { "IdNamedTwice", [] { auto t = defaultText(); t.insert (t.rfind ("</PARAMETERS>"), "<PARAM id=\"volume\" value=\"\" id=\"output_db\" value=\"-20\"/>"); return blockAround (t); } },
        { "IdNamedTwiceOnAnotherType", [] { auto t = defaultText(); t.insert (t.rfind ("</PARAMETERS>"), "<NOTE id=\"volume\"id=\"output_db\" value=\"-20\"/>"); return blockAround (t); } },
        { "ValueNamedTwice", [] { auto t = defaultText(); const auto at = t.find ("value=\"0.0\"/>", t.find ("output_db")); t.insert (at, "value=\"-20\" "); return blockAround (t); } },
        { "StrayQuoteInTag", [] { auto t = defaultText(); t.insert (t.rfind ("</PARAMETERS>"), "<X \"><X><X></X></X>"); return blockAround (t); } },
        { "ProcessingInstructionBeforeText", [] { auto t = defaultText(); t.insert (t.rfind ("</PARAMETERS>"), "<?note?>text"); return blockAround (t); } },
        { "DocumentType", [] { return blockAround ("<!DOCTYPE PARAMETERS [<!ENTITY e \"&e;&e;\">]>" + defaultText().substr (39)); } },
        { "OneLevelTooDeep", [] { return blockAround (nestedDefaultText (stateNestingLimit + 1)); } },
        { "DeeplyNested", [] { return blockAround (nestedDefaultText (200000)); } },
        { "DeeplyNestedUnclosed", [] { auto t = defaultText(); t.insert (t.rfind ("</PARAMETERS>"), std::string (1000000, '<') ); return blockAround (t); } },
        { "SeveralMegabytesUnderAnotherRoot", [] { return blockAround ("<parameters><BLOB data=\"" + std::string (4 << 20, 'x') + "\"/></parameters>"); } },
        { "SeveralMegabytesOfGarbage", [] { std::string t (5 << 20, '\0'); uint32_t x = 1; for (auto& c : t) { x = x * 1664525u + 1013904223u; c = static_cast<char> (x >> 24); } return blockAround (t); } },
    };
    return blocks;
}

class BadBlockChangesNothing : public ::testing::TestWithParam<size_t>
{
};

TEST_P (BadBlockChangesNothing, ParametersAndSavedStateStay)
{
    // Non-default settings matter here, because a default document loaded into a default processor
    // would leave no trace.
    auto p = makeNonDefaultProcessor();
    const auto before = rawValues (*p);
    const auto savedBefore = save (*p);

    // An exact-size copy, so that a read past the end is caught under the address sanitizer.
    const auto block = badBlocks()[GetParam()].make();
    // The allocation is at least one byte, but an empty block is passed as a null pointer with
    // size 0.
    const auto copy = std::make_unique<uint8_t[]> (std::max<size_t> (block.size(), 1));
    std::copy (block.begin(), block.end(), copy.get());
    p->setStateInformation (block.empty() ? nullptr : copy.get(), static_cast<int> (block.size()));

    EXPECT_EQ (rawValues (*p), before);
    // The saved block can also reveal a change that leaves the parameter values alone, such as an
    // extra child kept in the tree.
    EXPECT_EQ (save (*p), savedBefore);
}

// The range excludes its end, so the indices run from 0 to the last row. The table sits in a
// function-local static, which makes it ready whenever registration asks for it.
INSTANTIATE_TEST_SUITE_P (Table, BadBlockChangesNothing, ::testing::Range<size_t> (0, badBlocks().size()),
                          [] (const ::testing::TestParamInfo<size_t>& row) { return std::string (badBlocks()[row.param].name); });

// A plain test can share the suite name because the table rows are registered under the prefix
// Table/.
TEST (BadBlockChangesNothing, NegativeSizeIsIgnored)
{
    auto p = makeNonDefaultProcessor();
    const auto before = rawValues (*p);
    const auto block = blockAround (defaultText());
    // The data is a complete valid block, so the negative size is the only reason to refuse it.
    p->setStateInformation (block.data(), -static_cast<int> (block.size()));
    EXPECT_EQ (rawValues (*p), before);
}

// Every cut of a valid block that loses part of its text, with the length field left saying more.
TEST (BadBlockChangesNothing, EveryTruncationOfTheText)
{
    auto p = makeNonDefaultProcessor();
    const auto before = rawValues (*p);
    const auto savedBefore = save (*p);
    const auto block = blockAround (defaultText());

    // The last byte of the block is the zero after the text. The loop stops at block.size() - 2,
    // which loses one character of text; a cut of only the zero leaves the text whole and is meant
    // to load. Size 0 passes a real pointer here, unlike the empty row of the table.
    for (size_t size = 0; size + 1 < block.size(); ++size)
    {
        const auto copy = std::make_unique<uint8_t[]> (std::max<size_t> (size, 1));
        std::copy (block.begin(), block.begin() + static_cast<long> (size), copy.get());
        p->setStateInformation (copy.get(), static_cast<int> (size));
        // The same processor takes every cut, so the test stops at the first one that changes it
        // instead of reporting the later cuts as well.
        ASSERT_EQ (rawValues (*p), before) << "cut at " << size;
    }
    EXPECT_EQ (save (*p), savedBefore);
}

} // namespace
