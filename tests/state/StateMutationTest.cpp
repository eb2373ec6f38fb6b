/*
 * Damages valid state blocks at random and checks that the processor still holds legal values
 * after loading them. Each round takes one of three seed blocks, applies a few edits, loads the
 * result, checks the parameters against their own range and step, then saves and restores into a
 * second processor. The first processor is kept for the whole run, so each load meets the state
 * the earlier ones left.
 */
#include "StateTestSupport.h"

#include <cmath>
#include <random>

using namespace statetest;

namespace
{

// Every raw value finite, inside its range and exactly where the parameter itself would put it.
void expectHeldValuesLegal (OskaroAC30SIMTelvaneAudioProcessor& p)
{
    for (const auto& row : parameterPortTable)
    {
        const auto value = raw (p, row.id);
        const auto& param = parameter (p, row.id);
        const auto& range = param.getNormalisableRange();
        ASSERT_TRUE (std::isfinite (value)) << row.id;
        ASSERT_GE (value, range.start) << row.id;
        ASSERT_LE (value, range.end) << row.id;
        // A value between two steps would come back changed from the trip through 0 to 1.
        ASSERT_EQ (value, param.convertFrom0to1 (param.convertTo0to1 (value))) << row.id;
    }
}

Bytes mutate (Bytes block, std::mt19937& random)
{
    // Gives an index from 0 to n - 1, and 0 when n is 0, so an empty block has to be ruled out
    // before the result is used as an index.
    auto pick = [&random] (size_t n) { return std::uniform_int_distribution<size_t> (0, n == 0 ? 0 : n - 1) (random); };
    auto byte = [&random] { return static_cast<uint8_t> (std::uniform_int_distribution<int> (0, 255) (random)); };
    const char* const tokens[] = { "<", ">", "/>", "</X>", "<X>", "\"", "&", "&#x", "&amp;", "<!--", "-->",
                                   "<![CDATA[", "PARAM", "value=\"", "nan", "1e999", "\xC3", "\xFF", "\0" };

    for (auto edits = 1 + pick (4); edits > 0; --edits)
    {
        switch (pick (6))
        {
            case 0:
                if (! block.empty())
                    block[pick (block.size())] = byte();
                break;
            case 1:
                block.resize (pick (block.size() + 1));
                break;
            case 2:
            {
                std::string token = tokens[pick (std::size (tokens))];
                // The last token is an empty C string, because its first character ends it; it is
                // turned into a single zero byte here.
                if (token.empty())
                    token.push_back ('\0');
                block.insert (block.begin() + static_cast<long> (pick (block.size() + 1)), token.begin(), token.end());
                break;
            }
            case 3:
                if (! block.empty())
                    block.erase (block.begin() + static_cast<long> (pick (block.size())));
                break;
            case 4:
                // putLength writes bytes 4 to 7, so a shorter block is left alone.
                if (block.size() >= 8)
                    putLength (block, static_cast<uint32_t> (random()));
                break;
            default:
                if (! block.empty())
                {
                    const auto from = pick (block.size());
                    const auto count = pick (std::min<size_t> (64, block.size() - from) + 1);
                    // The slice is copied first because insert may not take iterators into its own
                    // vector.
                    const Bytes slice (block.begin() + static_cast<long> (from), block.begin() + static_cast<long> (from + count));
                    block.insert (block.begin() + static_cast<long> (pick (block.size() + 1)), slice.begin(), slice.end());
                }
                break;
        }
    }
    return block;
}

// Arbitrary damage to valid blocks: whatever loads, the parameters stay legal and the state
// still saves as a block that restores the same values.
TEST (StateMutation, DamagedBlocksLeaveALegalRestorableState)
{
    auto defaults = makeProcessor();
    auto changed = makeNonDefaultProcessor();
    const Bytes seeds[] = { save (*defaults), save (*changed), blockAround ("<PARAMETERS/>") };

    std::mt19937 random (20240611u);
    auto p = makeProcessor();
    for (int i = 0; i < 3000; ++i)
    {
        const auto block = mutate (seeds[static_cast<size_t> (i) % std::size (seeds)], random);
        // An allocation of the block's exact size has no spare capacity behind it, so a memory
        // checker can notice a read past the end. An empty block still gets one byte, with size 0
        // passed.
        const auto copy = std::make_unique<uint8_t[]> (std::max<size_t> (block.size(), 1));
        std::copy (block.begin(), block.end(), copy.get());
        p->setStateInformation (copy.get(), static_cast<int> (block.size()));

        expectHeldValuesLegal (*p);
        const auto saved = save (*p);
        // The 9 bytes outside the text are the 8 of the header and the closing zero.
        ASSERT_EQ (lengthField (saved), saved.size() - 9) << "input " << i;
        ASSERT_EQ (saved.back(), 0) << "input " << i;

        auto restored = makeProcessor();
        // Starting away from the defaults makes a parameter that the load skipped show up as a
        // difference.
        applyNonDefaults (*restored);
        load (*restored, saved);
        ASSERT_EQ (rawValues (*restored), rawValues (*p)) << "input " << i;
    }
}

} // namespace
