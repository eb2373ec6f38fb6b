/*
 * Checks the images built into the binary from three sides: the raw PNG header bytes, the editor's
 * own decoder and the framework's decoder, which serves as the reference for pixels. A table of
 * expected sizes and frame counts drives the first tests, and the resource lists are held against
 * the same table. The later tests decode the files row by row, frame by frame, or after changing
 * their bytes through PngBytes, and compare rows as raw memory. An image whose pixel data is an
 * OnDemandPixels came from the editor's decoder; any other came from the framework.
 */
#include "EditorTestSupport.h"
#include "EmbeddedImage.h"
#include "OnDemandPixels.h"
#include "PngBytes.h"
#include "PngSegmentIndex.h"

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

// One row for each embedded file, so a new image needs a row here and a new count in the name list
// test. A strip's long side is its frame side times its frames: 133 * 101 = 13433 for a knob, 147
// * 8 = 1176 for a speaker voice.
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
    // Byte 25 is the last one read, hence at least 26 bytes. The -1 pair matches no expected
    // value, so a missing resource fails the checks instead of reading through null.
    if (data == nullptr || size < 26)
        return { -1, -1 };
    return { data[24], data[25] };
}

// The file name's prefix decides which way the frames run. Frames are square, so the long side
// over the short one counts them: 360 / 180 = 2 for a toggle, 588 / 147 = 4 for the equaliser
// position. The division drops a remainder, which is why the exact width and height are checked as
// well.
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

        // The background is the one opaque image: colour type 2 in the file and no alpha channel
        // once decoded. Every other row must keep its alpha in both.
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
            // Strictly less, so a name listed twice fails as well as one out of order.
            EXPECT_LT (juce::String (BinaryData::originalFilenames[i - 1]).compare (file), 0);
        }
        // The names are distinct and as many as the table's rows, 25, so finding each of them in
        // the table also means that no row is left without a file.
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
    // The image returned here is a temporary that is gone after this statement. The bare pointer
    // stays good only while the editor's store or the cache still holds the pixels, and that is
    // what the test observes.
    juce::ImagePixelData* pixels = topBar().getPixelData();
    ASSERT_NE (pixels, nullptr);
    pixels->listeners.add (&watch);

    // Drops the images that nothing outside the cache refers to. The pixels surviving this shows
    // that another reference is held, and the same address on the next request shows that nothing
    // was decoded anew.
    juce::ImageCache::releaseUnusedImages();
    EXPECT_FALSE (watch.freed);
    EXPECT_EQ (topBar().getPixelData(), pixels);

    EmbeddedImage::forgetDecoded();
    EXPECT_TRUE (watch.freed);
    // Once the pixels are freed the pointer dangles, so the listener is taken off only if they are
    // still alive; it must not outlive the local watch either.
    if (! watch.freed)
        pixels->listeners.remove (&watch);
    EXPECT_TRUE (topBar().isValid());
}

namespace
{
// Row y of two images holds the same pixel bytes.
bool sameRow (const juce::Image& a, const juce::Image& b, int y)
{
    const juce::Image::BitmapData ra (a, 0, y, a.getWidth(), 1);
    const juce::Image::BitmapData rb (b, 0, y, b.getWidth(), 1);
    // The strides are compared first, because the byte count comes from the first image alone and
    // would not fit a second one with another pixel size.
    return ra.pixelStride == rb.pixelStride
           && std::memcmp (ra.data, rb.data, static_cast<size_t> (a.getWidth() * ra.pixelStride)) == 0;
}

juce::Image decodeBytes (const PngBytes::Bytes& png)
{
    return EmbeddedImage::decode (reinterpret_cast<const char*> (png.data()), static_cast<int> (png.size()));
}
} // namespace

// The editor's decoder against the framework's, on every embedded file: the same format and the
// same premultiplied pixels, whichever rows are asked for first and while a helper thread decodes
// the file from the other end.
TEST (EmbeddedImages, EachDecodesOnDemandToTheFrameworksPixelsInAnyOrder)
{
    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        SCOPED_TRACE (BinaryData::originalFilenames[i]);
        int size = 0;
        const char* data = BinaryData::getNamedResource (BinaryData::namedResourceList[i], size);
        const auto ours = EmbeddedImage::decode (data, size);
        const auto framework = juce::ImageFileFormat::loadFrom (data, static_cast<size_t> (size));
        ASSERT_TRUE (ours.isValid());
        ASSERT_TRUE (framework.isValid());
        // Without this the test could pass by comparing the framework with itself, as files
        // without the index are decoded by it.
        EXPECT_NE (dynamic_cast<OnDemandPixels*> (ours.getPixelData()), nullptr);
        ASSERT_EQ (ours.getFormat(), framework.getFormat());
        ASSERT_EQ (ours.getBounds(), framework.getBounds());

        OnDemandPixels::decodeInBackground (ours);
        int differentRows = 0;
        // Bottom row first, so rows are requested against file order while the helper may still be
        // at work.
        for (int y = ours.getHeight(); --y >= 0;)
            differentRows += sameRow (ours, framework, y) ? 0 : 1;
        EXPECT_EQ (differentRows, 0);
        EXPECT_TRUE (OnDemandPixels::decodeAll (ours));
    }
}

// Drawing a frame of a strip decodes that frame and no other, and draws what the framework's
// fully decoded strip draws.
TEST (EmbeddedImages, AStripFrameDrawnAloneDecodesOnlyThatFrameAndMatchesTheFrameworks)
{
    const auto strip = EmbeddedImage::decode (BinaryData::knob_ac30_drive_db_png, BinaryData::knob_ac30_drive_db_pngSize);
    const auto framework = juce::ImageFileFormat::loadFrom (BinaryData::knob_ac30_drive_db_png, static_cast<size_t> (BinaryData::knob_ac30_drive_db_pngSize));
    // One 133 x 133 frame at four bytes a pixel, 70756 bytes.
    const std::size_t frameBytes = 133 * 133 * 4;
    std::size_t framesDrawn = 0;
    // Out of order, with both ends of the strip, and 73 again at the end to draw a frame that is
    // already decoded.
    for (const int frame : { 73, 0, 100, 50, 73 })
    {
        juce::Image drawn (juce::Image::ARGB, 100, 100, true);
        juce::Image expected (juce::Image::ARGB, 100, 100, true);
        juce::Graphics (drawn).drawImage (strip, 0, 0, 100, 100, 0, frame * 133, 133, 133);
        juce::Graphics (expected).drawImage (framework, 0, 0, 100, 100, 0, frame * 133, 133, 133);
        int differentRows = 0;
        for (int y = 0; y < 100; ++y)
            differentRows += sameRow (drawn, expected, y) ? 0 : 1;
        EXPECT_EQ (differentRows, 0) << "frame " << frame;
        // Five draws touch four distinct frames, so the expected count stops at 4 and the repeated
        // frame must add no bytes.
        framesDrawn = juce::jmin<std::size_t> (framesDrawn + 1, 4);
        EXPECT_EQ (OnDemandPixels::decodedBytes (strip), framesDrawn * frameBytes) << "frame " << frame;
    }
}

// Damaged files give an invalid image: the framework's decoder, which can bring the process down
// on some damage, never sees them.
TEST (EmbeddedImages, DamagedFilesGiveAnInvalidImage)
{
    using namespace PngBytes;
    const auto original = resource ("toggle_ac30_on_png");
    // The cuts fall inside the 8-byte signature, inside the CRC of the header chunk (which ends at
    // byte 33), 40 bytes into the image data, and one byte short of the whole file.
    for (const auto cut : { size_t { 7 }, size_t { 30 }, bodyOf (original, "IDAT") + 40, original.size() - 1 })
    {
        const Bytes truncated (original.begin(), original.begin() + static_cast<std::ptrdiff_t> (cut));
        EXPECT_FALSE (decodeBytes (truncated).isValid()) << "cut at " << cut;
    }
    auto badCrc = original;
    // The stored CRC is deliberately left as it was, so it no longer matches the changed body.
    badCrc[bodyOf (badCrc, "IDAT") + 7] ^= 0x20;
    EXPECT_FALSE (decodeBytes (badCrc).isValid());
    EXPECT_FALSE (EmbeddedImage::decode (nullptr, 0).isValid());
}

// Another PNG, without the index, is still read, by the framework.
TEST (EmbeddedImages, AFileWithoutTheIndexIsDecodedByTheFramework)
{
    auto png = PngBytes::resource ("topbar_logo_png");
    PngBytes::removeChunk (png, PngSegmentIndex::chunkType);
    const auto image = decodeBytes (png);
    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (dynamic_cast<OnDemandPixels*> (image.getPixelData()), nullptr);
    const auto indexed = EmbeddedImage::decode (BinaryData::topbar_logo_png, BinaryData::topbar_logo_pngSize);
    for (int y = 0; y < image.getHeight(); ++y)
        ASSERT_TRUE (sameRow (image, indexed, y)) << y;
}

// A segment that will not inflate, behind an index whose CRC is right, shows nothing and is
// reported; the segments before it are untouched.
TEST (EmbeddedImages, ASegmentThatDoesNotInflateIsLeftTransparent)
{
    using namespace PngBytes;
    auto png = resource ("choice_amp_mode_png");
    // Points the second entry at the last byte of the image data, where no rows can be inflated.
    // setIndex makes the CRC right again, so the file is still accepted and the failure shows only
    // on decoding.
    setIndex (png, 1, true, lengthOf (png, "IDAT") - 1);
    const auto image = decodeBytes (png);
    ASSERT_TRUE (image.isValid());
    EXPECT_FALSE (OnDemandPixels::decodeAll (image));

    const auto framework = juce::ImageFileFormat::loadFrom (BinaryData::choice_amp_mode_png, static_cast<size_t> (BinaryData::choice_amp_mode_pngSize));
    const juce::Image transparent (juce::Image::ARGB, 145, 1, true);
    for (int y = 0; y < 290; ++y)
    {
        const juce::Image::BitmapData row (image, 0, y, 145, 1);
        const juce::Image::BitmapData clear (transparent, 0, 0, 145, 1);
        const bool isClear = std::memcmp (row.data, clear.data, 145 * 4) == 0;
        // The image has two segments of 145 rows: rows 0 to 144 must match the framework's, rows
        // 145 to 289 must be all clear.
        EXPECT_TRUE (y < 145 ? sameRow (image, framework, y) : isClear) << y;
    }
}
