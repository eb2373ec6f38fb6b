/*
 * Draws the wordmark on a transparent image as tall as the top bar, from the back layer to the
 * front. The lettering is turned into a path once, and that path is then shadowed, filled,
 * outlined and used as a clip. The divider and the two small lines beside it are placed from the
 * path's bounds, so they follow if the word's size changes.
 */
#include "ArtworkStyle.h"
#include "EditorLayout.h"
#include "Painters.h"

// The "TORVELL" wordmark in embossed gold, with the maker's name set small beside it.
juce::Image paintLogo()
{
    using namespace ArtworkStyle;
    juce::Image image (juce::Image::ARGB, 320, EditorLayout::topBarHeight, true);
    juce::Graphics g (image);

    juce::Path word;
    juce::GlyphArrangement glyphs;
    // The last two numbers are the left edge and the baseline, not the top of the text.
    glyphs.addLineOfText (boldFont (36.0f, 0.1f), "TORVELL", 22.0f, 43.0f);
    glyphs.createPath (word);
    const auto bounds = word.getBounds();

    // The wide coloured glow goes down before the tight dark shadow, and the gold fill then covers
    // the middle of both.
    juce::DropShadow (active().brighter (0.2f).withAlpha (0.9f), 14, {}).drawForPath (g, word);
    juce::DropShadow (juce::Colours::black.withAlpha (0.9f), 3, { 1, 2 }).drawForPath (g, word);

    juce::ColourGradient gold (juce::Colour (0xfffff4cf), 0.0f, bounds.getY(), juce::Colour (0xff9c741c), 0.0f, bounds.getBottom(), false);
    // Two stops close together around the middle make a quick change of tone there, like a
    // reflection on metal.
    gold.addColour (0.45, accent());
    gold.addColour (0.55, juce::Colour (0xffd3a73e));
    g.setGradientFill (gold);
    g.fillPath (word);

    g.setColour (juce::Colour (0xff4a2f08).withAlpha (0.8f));
    g.strokePath (word, juce::PathStrokeType (0.8f));

    // A bright bevel along the upper edges of the letters.
    {
        juce::Graphics::ScopedSaveState state (g);
        // Half of any stroke falls outside its path. The clip keeps the shifted highlight within
        // the letters.
        g.reduceClipRegion (word);
        g.setColour (juce::Colours::white.withAlpha (0.5f));
        g.strokePath (word, juce::PathStrokeType (1.2f), juce::AffineTransform::translation (0.6f, 1.0f));
    }

    const float tagX = bounds.getRight() + 14.0f;
    g.setColour (accent().withAlpha (0.6f));
    g.fillRect (juce::Rectangle<float> (tagX, bounds.getY() + 2.0f, 1.0f, bounds.getHeight() - 4.0f));
    g.setFont (boldFont (10.0f, 0.25f));
    g.setColour (accent());
    g.drawText ("OSKARO", juce::Rectangle<float> (tagX + 9.0f, bounds.getY() + 1.0f, 100.0f, 13.0f), juce::Justification::centredLeft, false);
    g.setColour (cream().withAlpha (0.7f));
    g.setFont (boldFont (9.0f, 0.15f));
    g.drawText ("AMP SIMULATOR", juce::Rectangle<float> (tagX + 9.0f, bounds.getBottom() - 13.0f, 100.0f, 12.0f),
                juce::Justification::centredLeft, false);
    return image;
}
