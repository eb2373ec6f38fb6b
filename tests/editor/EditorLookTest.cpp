#include "EditorTestSupport.h"
#include "OskaroPluginEditor.h"
#include "PluginProcessor.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

// The window as the musician sees it, held against screenshots of the editor taken before its
// painting was reworked for speed (tests/editor/reference). Set TORVELL_RECORD_EDITOR_REFERENCES=1
// to write new references instead of comparing.
namespace
{
using Editor = OskaroPluginEditor;

// Largest difference allowed in any colour channel of any pixel, out of 255. The artwork is now
// resampled once into a copy at the window's scale and copied from there; that came out identical
// to drawing it straight from the sprites, but a rounding step of the framework's resampling may
// one day land a level or two apart. Anything beyond that is a visible change.
constexpr int tolerance = 2;

struct LookCase
{
    int width;
    int height;
    const char* file;
};

const LookCase lookCases[] = { { 1068, 609, "editor_75.png" }, { 1424, 812, "editor_100.png" } };

juce::File referenceFile (const char* name) { return juce::File (TORVELL_EDITOR_REFERENCES).getChildFile (name); }

struct Difference
{
    int worst = 0;       // largest difference of one colour channel, 0 ... 255
    int overTolerance = 0; // pixels with a channel further off than the tolerance
    juce::Point<int> worstAt;
};

Difference compare (const juce::Image& shown, const juce::Image& reference)
{
    Difference d;
    for (int y = 0; y < shown.getHeight(); ++y)
        for (int x = 0; x < shown.getWidth(); ++x)
        {
            const auto a = shown.getPixelAt (x, y);
            const auto b = reference.getPixelAt (x, y);
            const int off = juce::jmax (std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                                        std::abs (a.getBlue() - b.getBlue()));
            d.overTolerance += off > tolerance ? 1 : 0;
            if (off > d.worst)
            {
                d.worst = off;
                d.worstAt = { x, y };
            }
        }
    return d;
}

bool writePng (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream out (file);
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out);
}

class LookFixture : public ::testing::Test
{
protected:
    std::unique_ptr<Editor> open()
    {
        return std::unique_ptr<Editor> (dynamic_cast<Editor*> (processor.createEditor()));
    }

    // The window at that size once it has settled (a corner drag paints drafts until then).
    static juce::Image screenshot (Editor& editor, int width, int height)
    {
        editor.setSize (width, height);
        for (int tick = 0; tick < SizeSettling::settleTicks; ++tick)
            editor.timerCallback();
        return editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f).convertedToFormat (juce::Image::RGB);
    }

    void set (const char* id, float normalised)
    {
        processor.getParameterTree().getParameter (id)->setValueNotifyingHost (normalised);
    }

    OskaroAC30SIMTelvaneAudioProcessor processor;
};

TEST_F (LookFixture, MatchesTheReferenceScreenshotsAtThreeQuartersAndFullSize)
{
    const bool record = std::getenv ("TORVELL_RECORD_EDITOR_REFERENCES") != nullptr;
    for (const auto& c : lookCases)
    {
        SCOPED_TRACE (c.file);
        auto editor = open();
        ASSERT_NE (editor, nullptr);
        if (record)
        {
            ASSERT_TRUE (writePng (screenshot (*editor, c.width, c.height), referenceFile (c.file)));
            continue;
        }

        const auto reference = juce::ImageFileFormat::loadFrom (referenceFile (c.file));
        ASSERT_TRUE (reference.isValid()) << referenceFile (c.file).getFullPathName();
        // The first paint at a scale draws straight from the artwork, the second from the copies
        // made for that scale: both must look the same.
        for (const auto* paint : { "first", "second" })
        {
            SCOPED_TRACE (paint);
            const auto shown = screenshot (*editor, c.width, c.height);
            ASSERT_EQ (shown.getBounds(), reference.getBounds());
            const auto d = compare (shown, reference);
            EXPECT_EQ (d.overTolerance, 0) << "worst channel difference " << d.worst << " at " << d.worstAt.x << ", "
                                           << d.worstAt.y;
            if (d.overTolerance > 0)
                writePng (shown, juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (paint) + "_" + c.file));
        }
    }
}

TEST_F (LookFixture, AWindowRepaintedAfterChangesLooksLikeAFreshOne)
{
    auto used = open();
    ASSERT_NE (used, nullptr);
    screenshot (*used, 1068, 609);
    screenshot (*used, 1068, 609);

    // New frames for a knob, a switch, a selector and the power button, then a new scale.
    set ("ac30_drive_db", 0.9f);
    set ("output_db", 0.1f);
    set ("booster_on", 1.0f);
    set ("speaker_voice_l", 1.0f);
    set ("enabled", 0.0f);
    used->timerCallback(); // the tick on which the window looks at its parameters
    screenshot (*used, 1068, 609);
    for (const auto& c : lookCases)
    {
        SCOPED_TRACE (c.width);
        auto fresh = open();
        const auto expected = screenshot (*fresh, c.width, c.height);
        for (int paint = 0; paint < 2; ++paint)
        {
            const auto d = compare (screenshot (*used, c.width, c.height), expected);
            EXPECT_EQ (d.worst, 0) << "paint " << paint << " at " << d.worstAt.x << ", " << d.worstAt.y;
        }
    }
}
// Dragging the corner from full size down to the default: from the second step on, every paint is
// a quick draft that keeps no copies; once the size has held for the settle ticks, the window is
// exactly a fresh one again.
TEST_F (LookFixture, ACornerDragPaintsDraftsThenSettlesToTheProperLook)
{
    const auto shown = [] (Editor& editor) {
        return editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f).convertedToFormat (juce::Image::RGB);
    };
    auto dragged = open();
    ASSERT_NE (dragged, nullptr);
    screenshot (*dragged, 1424, 812);

    dragged->setSize (1200, 684);
    EXPECT_FALSE (dragged->isSizeChanging()); // one change alone may be the host's, not a drag
    shown (*dragged);
    for (const auto& step : { juce::Point<int> (1100, 627), juce::Point<int> (1068, 609) })
    {
        dragged->setSize (step.x, step.y);
        EXPECT_TRUE (dragged->isSizeChanging());
        shown (*dragged);
        shown (*dragged);
        EXPECT_EQ (dragged->scaledImageBytes(), 0u);
    }

    auto fresh = open();
    const auto expected = screenshot (*fresh, 1068, 609);
    EXPECT_GT (compare (shown (*dragged), expected).overTolerance, 0); // a draft, not the proper look

    for (int tick = 1; tick < SizeSettling::settleTicks; ++tick)
        dragged->timerCallback();
    EXPECT_TRUE (dragged->isSizeChanging());
    dragged->timerCallback();
    EXPECT_FALSE (dragged->isSizeChanging());
    for (int paint = 0; paint < 2; ++paint)
    {
        const auto d = compare (shown (*dragged), expected);
        EXPECT_EQ (d.worst, 0) << "paint " << paint << " at " << d.worstAt.x << ", " << d.worstAt.y;
    }
}
// A window closed and opened again at the same scale: the new one starts from the copy of the
// artwork the old one left, and must look exactly as the old one did.
TEST_F (LookFixture, AWindowReopenedAtTheSameScaleStartsFromTheCopyTheLastOneLeft)
{
    const auto reference = juce::ImageFileFormat::loadFrom (referenceFile ("editor_75.png"));
    ASSERT_TRUE (reference.isValid());
    {
        auto closed = open();
        ASSERT_NE (closed, nullptr);
        screenshot (*closed, 1068, 609); // the first paint at a scale makes the canvas's copy
    }

    auto reopened = open();
    ASSERT_NE (reopened, nullptr);
    const auto shown = screenshot (*reopened, 1068, 609);
    EXPECT_GT (reopened->scaledImageBytes(), 0u); // the copy the closed window left
    const auto d = compare (shown, reference);
    EXPECT_EQ (d.worst, 0) << "at " << d.worstAt.x << ", " << d.worstAt.y;
}
} // namespace
