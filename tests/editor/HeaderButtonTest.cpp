/*
 * Checks the text and the fill of the header's two kinds of button, one that switches and one that
 * does not. The switch is rendered and sampled pixel by pixel in both states, and its fill for
 * each mix of hover and press is compared with a separate integer calculation.
 */
#include "EditorPalette.h"
#include "EditorTestSupport.h"
#include "OskaroPluginEditor.h"

#include <gtest/gtest.h>

namespace
{
using HeaderButton = OskaroPluginEditor::HeaderButton;

// Hover lifts each channel to trunc (255 - (255 - c) / 1.15) and pressing lowers it to trunc (c / 1.2),
// done here in exact integer arithmetic.
juce::Colour shaded (juce::uint32 argb, bool highlighted, bool down)
{
    const auto channel = [highlighted, down] (int c) {
        // Dividing by 1.15 is multiplying by 20 / 23, and adding 22 rounds that part up, so the
        // difference is truncated: 100 gives 255 - 3122 / 23 = 120.
        if (highlighted)
            c = 255 - ((255 - c) * 20 + 22) / 23;
        // Works on the hovered value, already truncated, so the order matters: 100 hovered and
        // pressed goes to 120, then 120 * 5 / 6 = 100.
        if (down)
            c = c * 5 / 6;
        return static_cast<juce::uint8> (c);
    };
    const juce::Colour base (argb);
    return juce::Colour (channel (base.getRed()), channel (base.getGreen()), channel (base.getBlue()), base.getAlpha());
}

TEST (HeaderButton, PowerSwitchReadsItsStateOnItsColour)
{
    HeaderButton power ("POWER", true);
    power.setBounds (0, 0, 116, 28);
    EXPECT_TRUE (power.getClickingTogglesState());

    struct Case
    {
        bool on;
        const char* text;
        juce::uint32 fill;
    };
    for (const auto& c : { Case { true, "POWER ON", EditorPalette::activeColour }, Case { false, "POWER OFF", EditorPalette::panelColour } })
    {
        power.setToggleState (c.on, juce::dontSendNotification);
        EXPECT_EQ (power.displayedText(), c.text);
        const auto shown = EditorTestSupport::render (power);
        // Both sample points lie near the ends of the 116-pixel button, outside the columns
        // searched for lettering below.
        EXPECT_EQ (shown.getPixelAt (6, 14), juce::Colour (c.fill)) << c.text;
        EXPECT_EQ (shown.getPixelAt (110, 20), juce::Colour (c.fill)) << c.text;

        // Cream lettering somewhere across the middle.
        bool lettering = false;
        for (int x = 20; x < 96 && ! lettering; ++x)
            lettering = shown.getPixelAt (x, 14).getBrightness() > 0.8f;
        EXPECT_TRUE (lettering) << c.text;

        for (const bool highlighted : { false, true })
            for (const bool down : { false, true })
                EXPECT_EQ (power.fillColour (highlighted, down), shaded (c.fill, highlighted, down));
    }
}

TEST (HeaderButton, PlainButtonShowsItsOwnTextAndDoesNotToggle)
{
    HeaderButton plain ("MENU", false);
    EXPECT_FALSE (plain.getClickingTogglesState());
    // Forces the state on, so the checks below show that a plain button ignores it in both text
    // and colour.
    plain.setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (plain.displayedText(), "MENU");
    EXPECT_EQ (plain.fillColour (false, false), juce::Colour (EditorPalette::panelColour));
}
} // namespace
