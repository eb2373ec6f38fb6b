/*
 * Holds the sprites compiled into the binary against a table of expected sizes and frame counts,
 * and checks how they are named, shared and cached. The first two tests work from the table: one
 * decodes each listed file, the other walks the resource lists and looks each name up in it. The
 * last two compare addresses, of raw bytes and of decoded pixels, to tell one shared copy from two
 * equal ones.
 */
#include "EditorArtwork.h"
#include "EditorTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace
{
struct ImageRow
{
    const char* file;
    int width;
    int height;
    int frames; // square frames: vertical strips for knobs and choices, side by side for toggles
};

// A new sprite needs a row here, because the name test looks every embedded file up in this table.
// For strips the frame count is the long side over the short one: 13433 / 133 = 101 for a knob,
// 1176 / 147 = 8 for a speaker voice. The first three are single pictures and count as 1.
const ImageRow imageRows[] = {
    { "background_onepage.png", 1424, 812, 1 },
    { "top_bar.png", 1424, 60, 1 },
    { "topbar_logo.png", 320, 60, 1 },
    { "knob_input_level_db.png", 133, 13433, 101 },
    { "knob_tb_output_db.png", 133, 13433, 101 },
    { "knob_ac30_drive_db.png", 133, 13433, 101 },
    { "knob_output_stage_age.png", 133, 13433, 101 },
    { "knob_eq_low_gain_db.png", 133, 13433, 101 },
    { "knob_eq_low_mid_gain_db.png", 133, 13433, 101 },
    { "knob_eq_high_mid_gain_db.png", 133, 13433, 101 },
    { "knob_eq_high_gain_db.png", 133, 13433, 101 },
    { "knob_output_db.png", 133, 13433, 101 },
    { "toggle_spatial_stereo.png", 360, 180, 2 },
    { "toggle_booster_on.png", 360, 180, 2 },
    { "toggle_ac30_on.png", 360, 180, 2 },
    { "toggle_speaker_on.png", 360, 180, 2 },
    { "choice_input_attenuation.png", 153, 459, 3 },
    { "choice_booster_mode.png", 153, 459, 3 },
    { "choice_drive_attenuation.png", 145, 435, 3 },
    { "choice_amp_mode.png", 145, 290, 2 },
    { "choice_eq_position.png", 147, 588, 4 },
    { "choice_eq_low_mid_freq.png", 180, 540, 3 },
    { "choice_eq_high_mid_freq.png", 180, 540, 3 },
    { "choice_speaker_voice_l.png", 147, 1176, 8 },
    { "choice_speaker_voice_r.png", 147, 1176, 8 },
};

// Bit depth and colour type straight from the PNG header (IHDR follows the 8-byte signature).
struct PngHeader
{
    int bitDepth;
    int colourType; // 2: RGB, 6: RGBA
};

PngHeader pngHeader (const juce::String& file)
{
    int size = 0;
    const auto* data = reinterpret_cast<const juce::uint8*> (
        BinaryData::getNamedResource (file.replaceCharacter ('.', '_').toRawUTF8(), size));
    // Bytes 24 and 25 follow the signature, 8 bytes of chunk length and type and 8 of width and
    // height, so at least 26 must be there. The -1 values match no expected format, so a missing
    // file fails the test.
    if (data == nullptr || size < 26)
        return { -1, -1 };
    return { data[24], data[25] };
}

// Integer division drops spare rows, so the caller checks the exact width and height too. The
// image must be valid: a null one is 0 by 0 and a strip's name would lead to a division by zero.
int frameCount (const juce::String& file, const juce::Image& image)
{
    if (file.startsWith ("toggle_"))
        return image.getWidth() / image.getHeight();
    if (file.startsWith ("knob_") || file.startsWith ("choice_"))
        return image.getHeight() / image.getWidth();
    return 1;
}
} // namespace

TEST (EmbeddedImages, EachDecodesWithItsSizeFormatAndFrames)
{
    for (const auto& row : imageRows)
    {
        SCOPED_TRACE (row.file);
        const auto image = EditorTestSupport::embeddedImage (row.file);
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), row.width);
        EXPECT_EQ (image.getHeight(), row.height);
        EXPECT_EQ (frameCount (row.file, image), row.frames);

        // The background alone is stored without alpha. The header shows that for the file, the
        // last check for the decoded image.
        const bool isBackground = juce::String (row.file) == "background_onepage.png";
        const auto header = pngHeader (row.file);
        EXPECT_EQ (header.bitDepth, 8);
        EXPECT_EQ (header.colourType, isBackground ? 2 : 6);
        EXPECT_EQ (image.hasAlphaChannel(), ! isBackground);
    }
}

TEST (EmbeddedImages, NameListsAreParallelAlphabeticalAndComplete)
{
    ASSERT_EQ (BinaryData::namedResourceListSize, 25);
    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        const juce::String symbol (BinaryData::namedResourceList[i]);
        const juce::String file (BinaryData::originalFilenames[i]);
        EXPECT_EQ (symbol, file.replaceCharacter ('.', '_'));
        if (i > 0)
        {
            // Strictly less, so a duplicate name fails as well. With 25 distinct names, each found
            // among the table's 25 rows, no row can be left without a file.
            EXPECT_LT (juce::String (BinaryData::originalFilenames[i - 1]).compare (file), 0);
        }
        EXPECT_TRUE (std::any_of (std::begin (imageRows), std::end (imageRows),
                                  [&file] (const ImageRow& row) { return file == row.file; }))
            << file;
    }
}

// The nine knob strips are one copy of the bytes in the module, which all nine names point at.
TEST (EmbeddedImages, TheNineKnobNamesShareOneCopyOfTheStrip)
{
    int firstSize = 0;
    const char* first = BinaryData::getNamedResource ("knob_input_level_db_png", firstSize);
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (first, BinaryData::knob_input_level_db_png);
    int knobs = 0;
    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        const juce::String symbol (BinaryData::namedResourceList[i]);
        int size = 0;
        const char* data = BinaryData::getNamedResource (symbol.toRawUTF8(), size);
        if (! symbol.startsWith ("knob_"))
        {
            EXPECT_NE (data, first) << symbol;
            continue;
        }
        ++knobs;
        EXPECT_EQ (data, first) << symbol;
        EXPECT_EQ (size, firstSize) << symbol;
    }
    // Without this count the loop could match no knob, compare nothing and still pass.
    EXPECT_EQ (knobs, 9);
    const auto direct = juce::ImageCache::getFromMemory (BinaryData::knob_output_db_png, BinaryData::knob_output_db_pngSize);
    EXPECT_EQ (direct.getWidth(), 133);
    EXPECT_EQ (direct.getHeight(), 13433);
    // Starts at 1 so that the 0 expected below must have been written by the failed lookup.
    int missingSize = 1;
    EXPECT_EQ (BinaryData::getNamedResource ("knob_missing_png", missingSize), nullptr);
    EXPECT_EQ (missingSize, 0);
    EXPECT_STREQ (BinaryData::getNamedResourceOriginalFilename ("knob_output_db_png"), "knob_output_db.png");
}

// Preparing decodes each distinct file once, into the framework's image cache, where every later
// request finds the same pixels; what is already cached is not decoded again.
TEST (EmbeddedImages, PreparedImagesAreTheImageCachesOwn)
{
    // Drops images from earlier tests that only the cache still holds, so that prepare has to
    // decode them again.
    juce::ImageCache::releaseUnusedImages();
    const EditorArtwork::Resource strip { BinaryData::knob_output_db_png, BinaryData::knob_output_db_pngSize };
    const EditorArtwork::Resource twin { BinaryData::knob_tb_output_db_png, BinaryData::knob_tb_output_db_pngSize };
    const EditorArtwork::Resource logo { BinaryData::topbar_logo_png, BinaryData::topbar_logo_pngSize };
    EditorArtwork::prepare ({ strip, twin, logo });

    // The key is the address of the file's bytes, the same one getFromMemory uses. This lookup
    // never decodes, so a valid image shows that prepare filled the cache. The twin has the same
    // address and therefore the same entry.
    const auto cachedStrip = juce::ImageCache::getFromHashCode (static_cast<juce::int64> (reinterpret_cast<juce::pointer_sized_int> (strip.data)));
    ASSERT_TRUE (cachedStrip.isValid());
    EXPECT_EQ (EditorArtwork::image (twin).getPixelData(), cachedStrip.getPixelData());
    const auto framework = juce::ImageFileFormat::loadFrom (logo.data, static_cast<size_t> (logo.size));
    const auto prepared = EditorArtwork::image (logo);
    ASSERT_EQ (prepared.getBounds(), framework.getBounds());
    for (int y = 0; y < framework.getHeight(); ++y)
        for (int x = 0; x < framework.getWidth(); ++x)
            ASSERT_EQ (prepared.getPixelAt (x, y).getARGB(), framework.getPixelAt (x, y).getARGB()) << x << ", " << y;

    // cachedStrip still holds the first pixels, so a second decode would land at another address
    // and fail the comparison.
    EditorArtwork::prepare ({ strip, logo });
    EXPECT_EQ (EditorArtwork::image (strip).getPixelData(), cachedStrip.getPixelData());
    EXPECT_FALSE (EditorArtwork::image ({ nullptr, 0 }).isValid());
}
