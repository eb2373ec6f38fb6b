#include "EditorTestSupport.h"
#include "EmbeddedImage.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
struct ImageRow
{
    const char* file;
    int width;
    int height;
    int frames; // square frames: vertical strips for knobs and choices, side by side for toggles
};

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
    if (data == nullptr || size < 26)
        return { -1, -1 };
    return { data[24], data[25] };
}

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
            EXPECT_LT (juce::String (BinaryData::originalFilenames[i - 1]).compare (file), 0);
        }
        EXPECT_TRUE (std::any_of (std::begin (imageRows), std::end (imageRows),
                                  [&file] (const ImageRow& row) { return file == row.file; }))
            << file;
    }
}

TEST (EmbeddedImages, KnobSymbolNamesTheFileDirectly)
{
    const auto direct = juce::ImageCache::getFromMemory (BinaryData::knob_output_db_png, BinaryData::knob_output_db_pngSize);
    EXPECT_EQ (direct.getWidth(), 133);
    EXPECT_EQ (direct.getHeight(), 13433);
}

// A window opened long after the last one closed must not decode again: the image cache alone
// drops what no window holds, so the editor keeps its decoded images until told to forget them.
TEST (EmbeddedImages, StayDecodedAfterTheCacheLetsGoUntilForgotten)
{
    struct FreedWatch : juce::ImagePixelData::Listener
    {
        bool freed = false;
        void imageDataChanged (juce::ImagePixelData*) override {}
        void imageDataBeingDeleted (juce::ImagePixelData*) override { freed = true; }
    } watch;

    const auto topBar = [] { return EmbeddedImage::get (BinaryData::top_bar_png, BinaryData::top_bar_pngSize); };
    juce::ImagePixelData* pixels = topBar().getPixelData();
    ASSERT_NE (pixels, nullptr);
    pixels->listeners.add (&watch);

    juce::ImageCache::releaseUnusedImages();
    EXPECT_FALSE (watch.freed);
    EXPECT_EQ (topBar().getPixelData(), pixels);

    EmbeddedImage::forgetDecoded();
    EXPECT_TRUE (watch.freed);
    if (! watch.freed)
        pixels->listeners.remove (&watch);
    EXPECT_TRUE (topBar().isValid());
}
