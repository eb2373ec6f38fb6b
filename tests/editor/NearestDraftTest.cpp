#include "NearestDraft.h"

#include <gtest/gtest.h>

// The drafts painted during a corner drag: each pixel must come from the source pixel nearest its
// centre, whatever size the drag passed through before (the pixels are reused).
namespace
{
// A source whose every pixel is distinct: red is the column, green the row.
juce::Image numberedImage (juce::Image::PixelFormat format, int width, int height)
{
    juce::Image image (format, width, height, false);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelAt (x, y, juce::Colour (static_cast<juce::uint8> (x), static_cast<juce::uint8> (y), 0));
    return image;
}

struct DraftCase
{
    int width;
    int height;
};

TEST (NearestDraft, EachPixelIsTheNearestSourcePixelAtEverySizeOfADrag)
{
    const DraftCase sizes[] = { { 30, 20 }, { 7, 5 }, { 43, 29 }, { 1, 1 }, { 20, 13 }, { 60, 40 } };
    // Without a reserve, and with pixels reserved past every size of the drag (wider rows).
    const juce::Point<int> reserves[] = { {}, { 64, 48 } };
    for (const auto format : { juce::Image::RGB, juce::Image::ARGB })
    {
        for (const auto reserve : reserves)
        {
            const auto source = numberedImage (format, 20, 13);
            NearestDraft draft;
            for (const auto& size : sizes)
            {
                SCOPED_TRACE (juce::String (size.width) + " x " + juce::String (size.height) + ", reserve " + reserve.toString());
                const auto shown = draft.resized (source, size.width, size.height, reserve);
                ASSERT_EQ (shown.getWidth(), size.width);
                ASSERT_EQ (shown.getHeight(), size.height);
                int wrong = 0;
                for (int y = 0; y < size.height; ++y)
                    for (int x = 0; x < size.width; ++x)
                    {
                        // The centre of pixel x lies at (x + 0.5) / width of the way across.
                        const int sourceX = (2 * x + 1) * 20 / (2 * size.width);
                        const int sourceY = (2 * y + 1) * 13 / (2 * size.height);
                        wrong += shown.getPixelAt (x, y) != source.getPixelAt (sourceX, sourceY) ? 1 : 0;
                    }
                EXPECT_EQ (wrong, 0);
            }
        }
    }
}

TEST (NearestDraft, NothingForNoSourceOrNoSize)
{
    NearestDraft draft;
    EXPECT_FALSE (draft.resized ({}, 10, 10).isValid());
    const auto source = numberedImage (juce::Image::RGB, 4, 4);
    EXPECT_FALSE (draft.resized (source, 0, 10).isValid());
    EXPECT_FALSE (draft.resized (source, 10, -1).isValid());
}
} // namespace
