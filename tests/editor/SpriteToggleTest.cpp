/*
 * Checks the toggle switch drawn from two frames side by side: where it reacts to the mouse, which
 * frame it shows in each state, and that the artwork itself has the lever the right way round. The
 * toggle is sized to 180 x 180, one frame, so rendered pixels can be compared with the sprite
 * without scaling. The artwork test reads the image alone and needs no control.
 */
#include "EditorTestSupport.h"
#include "OskaroPluginEditor.h"

#include <gtest/gtest.h>

namespace
{
using Toggle = OskaroPluginEditor::SpriteToggle;
using namespace EditorTestSupport;

TEST (SpriteToggle, OnlyTheCentralPartReactsToTheMouse)
{
    Toggle toggle (embeddedImage ("toggle_booster_on.png"));
    toggle.setSize (180, 180);

    struct Probe
    {
        int x, y;
        bool hit;
    };
    // The probes sit on both sides of each edge. Columns 36 to 143 react, the middle three fifths
    // of 180, and rows 22 to 156, which is 135 rows or three quarters.
    const Probe probes[] = {
        { 35, 90, false }, { 36, 90, true },   { 143, 90, true },  { 144, 90, false }, { 90, 21, false },
        { 90, 22, true },  { 90, 156, true },  { 90, 157, false }, { 5, 5, false },    { 175, 175, false },
    };
    for (const auto& p : probes)
        EXPECT_EQ (toggle.hitTest (p.x, p.y), p.hit) << p.x << ", " << p.y;

    // A click in the outer fifth lands on whatever lies behind the toggle.
    juce::Component parent;
    parent.setSize (200, 200);
    parent.setVisible (true);
    parent.addAndMakeVisible (toggle);
    // The lookup asks each child's hit test, so a point inside the toggle's bounds but outside its
    // reacting part goes to the parent.
    EXPECT_EQ (parent.getComponentAt (20, 90), &parent);
    EXPECT_EQ (parent.getComponentAt (90, 90), &toggle);
}

TEST (SpriteToggle, ShowsTheLeftFrameWhenOffAndTheRightWhenOn)
{
    Toggle toggle (embeddedImage ("toggle_ac30_on.png"));
    toggle.setSize (180, 180);
    const auto& sprite = toggle.getSprite();

    for (const bool on : { false, true })
    {
        toggle.setToggleState (on, juce::dontSendNotification);
        const auto shown = render (toggle);
        int mismatches = 0;
        // The on frame starts at column 180 of the sprite, hence the shift in x.
        for (int y = 0; y < 180; y += 3)
            for (int x = 0; x < 180; x += 3)
                mismatches += shown.getPixelAt (x, y) != sprite.getPixelAt (x + (on ? 180 : 0), y) ? 1 : 0;
        EXPECT_EQ (mismatches, 0) << (on ? "on" : "off");
    }
    EXPECT_TRUE (toggle.getClickingTogglesState());
}

TEST (SpriteToggle, LeverIsUpWhenOnAndDownWhenOff)
{
    // The chrome lever tip sits above the nut in the on frame and below it in the off frame.
    const auto sprite = embeddedImage ("toggle_speaker_on.png");
    const auto brightness = [&sprite] (int x, int y) { return sprite.getPixelAt (x, y).getBrightness(); };
    // Column 180 + 90 is the middle of the on frame. Where the lever is absent the sprite must be
    // nearly transparent, which rules out a lever drawn in both places.
    EXPECT_GT (brightness (180 + 90, 48), 0.5f);
    EXPECT_LT (sprite.getPixelAt (180 + 90, 132).getAlpha(), 40);
    EXPECT_GT (brightness (90, 132), 0.5f);
    EXPECT_LT (sprite.getPixelAt (90, 48).getAlpha(), 40);
}
} // namespace
