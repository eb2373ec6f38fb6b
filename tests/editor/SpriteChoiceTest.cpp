/*
 * Checks the drop-down control that draws itself from a vertical strip of frames: which points
 * count as a hit, which frame is shown, and how its pop-up list is sized and coloured. The
 * selection and hit tests build a control from an image, size it and fill it with items, then
 * select by index without notification. They read the result back as a hit, a frame index or the
 * alpha of a rendered pixel. The strip built in memory gives each frame a different opaque area,
 * so reading the wrong frame gives a wrong answer.
 */
#include "EditorPalette.h"
#include "EditorTestSupport.h"
#include "OskaroPluginEditor.h"

#include <gtest/gtest.h>

namespace
{
using Choice = OskaroPluginEditor::SpriteChoice;
using namespace EditorTestSupport;

// A 10 x 30 strip of three frames: frame 0 opaque everywhere, frame 1 only in its left half,
// frame 2 fully transparent, so the hit test can only pass or fail by the frame it reads.
juce::Image threeFrameStrip()
{
    // The last argument clears the image, so whatever the two fills below leave untouched, frame 2
    // included, stays transparent.
    juce::Image strip (juce::Image::ARGB, 10, 30, true);
    juce::Graphics g (strip);
    g.setColour (juce::Colours::white);
    g.fillRect (0, 0, 10, 10);
    g.fillRect (0, 10, 5, 10);
    return strip;
}

void addItems (Choice& choice, int count)
{
    // Ids start at 1 because JUCE reserves item id 0 for "nothing selected"; the tests select by
    // index, which starts at 0.
    for (int i = 0; i < count; ++i)
        choice.addItem ("Item " + juce::String (i), i + 1);
}

TEST (SpriteChoice, TransparentMarginsDoNotOpenTheList)
{
    Choice choice (embeddedImage ("choice_booster_mode.png"));
    choice.setSize (153, 153);
    addItems (choice, 3);
    choice.setSelectedItemIndex (0, juce::dontSendNotification);
    EXPECT_FALSE (choice.hitTest (2, 2));
    EXPECT_TRUE (choice.hitTest (76, 70));
}

TEST (SpriteChoice, HitTestReadsTheSelectedFrame)
{
    Choice choice (threeFrameStrip());
    addItems (choice, 3);

    struct Probe
    {
        int selected, x, y;
        bool hit;
    };
    // The point (7, 5) hits in frame 0 but misses in frame 1, whose opaque half ends before x = 5.
    const Probe probes[] = {
        { 0, 7, 5, true }, { 1, 2, 5, true }, { 1, 7, 5, false }, { 2, 2, 5, false },
    };
    for (const int size : { 10, 40 }) // the point is scaled from the control into the sprite
    {
        choice.setSize (size, size);
        for (const auto& p : probes)
        {
            choice.setSelectedItemIndex (p.selected, juce::dontSendNotification);
            // Probes are given in 10-pixel sprite units: at size 40 the point (7, 5) becomes (28,
            // 20) and must lead back to the same sprite pixel.
            EXPECT_EQ (choice.hitTest (p.x * size / 10, p.y * size / 10), p.hit) << p.selected << " " << p.x << " " << size;
        }
    }

    // A null image has no pixel to look up, so each point must count as a miss.
    Choice blank { juce::Image() };
    blank.setSize (10, 10);
    EXPECT_FALSE (blank.hitTest (5, 5));
}

TEST (SpriteChoice, FrameFollowsTheSelectionWithinTheStrip)
{
    Choice choice (threeFrameStrip());
    choice.setSize (10, 10);
    EXPECT_EQ (choice.currentFrame(), 0); // nothing selected yet

    addItems (choice, 5);
    const int expected[] = { 0, 1, 2, 2, 2 }; // more choices than frames: the last frame repeats
    for (int i = 0; i < 5; ++i)
    {
        choice.setSelectedItemIndex (i, juce::dontSendNotification);
        EXPECT_EQ (choice.currentFrame(), expected[i]);
        // Column 7 is opaque in frame 0 alone and column 2 in frames 0 and 1, so the two alphas
        // together tell the three frames apart.
        EXPECT_EQ (render (choice).getPixelAt (7, 5).getAlpha(), expected[i] == 0 ? 255 : 0) << i;
        EXPECT_EQ (render (choice).getPixelAt (2, 5).getAlpha(), expected[i] == 2 ? 0 : 255) << i;
    }
}

TEST (SpriteChoice, PopUpRowsAreThirtyHighAndAtLeastTwoHundredWide)
{
    Choice::PopupLookAndFeel look;
    for (const int standard : { 0, 12, 17, 24, 40 })
        for (const char* text : { "", "0 dB", "Blue / Cap Edge REF",
                                  "An unusually long entry that needs far more than two hundred pixels" })
        {
            int width = 0, height = 0;
            look.getIdealPopupMenuItemSize (text, false, standard, width, height);
            EXPECT_EQ (height, 30) << standard << " " << text;
            EXPECT_GE (width, 200) << standard << " " << text;
        }

    int width = 0, height = 0;
    look.getIdealPopupMenuItemSize ("An unusually long entry that needs far more than two hundred pixels", false, 20, width, height);
    EXPECT_GT (width, 300);

    // Separators follow another rule than text rows: their height depends on the standard height,
    // 40 giving 4, with 10 as the fallback when it is 0.
    look.getIdealPopupMenuItemSize ({}, true, 40, width, height);
    EXPECT_EQ (width, 50);
    EXPECT_EQ (height, 4);
    look.getIdealPopupMenuItemSize ({}, true, 0, width, height);
    EXPECT_EQ (height, 10);
}

TEST (SpriteChoice, PopUpUsesTheWindowPaletteAndABoldFont)
{
    Choice choice (embeddedImage ("choice_amp_mode.png"));
    // A cast to a reference throws if the control uses some other look-and-feel, so the test fails
    // here instead of reading through a null pointer.
    auto& look = dynamic_cast<Choice::PopupLookAndFeel&> (choice.getLookAndFeel());
    EXPECT_EQ (look.findColour (juce::PopupMenu::backgroundColourId), juce::Colour (EditorPalette::panelColour));
    EXPECT_EQ (look.findColour (juce::PopupMenu::textColourId), juce::Colour (EditorPalette::textColour));
    EXPECT_EQ (look.findColour (juce::PopupMenu::highlightedBackgroundColourId), juce::Colour (EditorPalette::activeColour));
    EXPECT_EQ (look.findColour (juce::PopupMenu::highlightedTextColourId), juce::Colours::white);

    const auto font = look.getPopupMenuFont();
    EXPECT_FLOAT_EQ (font.getHeight(), 16.0f);
    EXPECT_TRUE (font.isBold());

    // The stock combo box colours are fully transparent, so its box, arrow and text cannot cover
    // the sprite.
    for (const auto id : { juce::ComboBox::textColourId, juce::ComboBox::arrowColourId, juce::ComboBox::outlineColourId,
                           juce::ComboBox::backgroundColourId, juce::ComboBox::focusedOutlineColourId })
        EXPECT_EQ (choice.findColour (id), juce::Colour (0x00000000));
}
} // namespace
