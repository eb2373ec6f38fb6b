/*
 * Paints one square frame per choice and stacks them from top to bottom in the order of the list,
 * so frame i shows choice i selected. Each frame is built the same way: the window first, then the
 * text and dots on it, then the caption. Only the text and the lit dot differ between frames.
 */
#include "ArtworkStyle.h"
#include "EditorLayout.h"
#include "Painters.h"

// A dark rounded display window with a gold rim showing the selected text, a row of position
// dots under it, and the caption below. Everything outside is transparent, so clicks there miss.
namespace
{
using namespace ArtworkStyle;

juce::Rectangle<float> windowBounds (float edge, float top)
{
    // A frame 150 wide gets a window of 132; from 168 upwards the width stays at 150. The window's
    // centre lies 4 pixels above the frame's.
    const float width = juce::jmin (edge - 18.0f, 150.0f);
    const float height = 56.0f;
    return { (edge - width) * 0.5f, top + edge * 0.5f - 4.0f - height * 0.5f, width, height };
}

void paintWindow (juce::Graphics& g, juce::Rectangle<float> box)
{
    juce::Path outline;
    outline.addRoundedRectangle (box, 7.0f);
    // The layers depend on their order: the shadow goes under the body, the glow and inner shadow
    // tint the body, and the rim comes last so that nothing dulls it.
    juce::DropShadow (juce::Colours::black.withAlpha (0.8f), 9, { 0, 3 }).drawForPath (g, outline);

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff2c1815), box.getCentreX(), box.getY(),
                                             panel(), box.getCentreX(), box.getBottom(), false));
    g.fillPath (outline);

    // A faint red back-light behind the lettering.
    g.setGradientFill (juce::ColourGradient (active().withAlpha (0.55f), box.getCentreX(), box.getCentreY() - 4.0f,
                                             active().withAlpha (0.0f), box.getCentreX() + box.getWidth() * 0.5f,
                                             box.getCentreY() - 4.0f, true));
    g.fillRoundedRectangle (box.reduced (2.0f), 6.0f);

    // Inner shadow along the top edge gives the window its depth.
    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.6f), box.getCentreX(), box.getY(),
                                             juce::Colours::transparentBlack, box.getCentreX(), box.getY() + 9.0f, false));
    g.fillRoundedRectangle (box.reduced (1.0f), 6.0f);

    g.setGradientFill (juce::ColourGradient (accent().brighter (0.3f), box.getCentreX(), box.getY(),
                                             accent().darker (0.5f), box.getCentreX(), box.getBottom(), false));
    g.strokePath (outline, juce::PathStrokeType (1.5f));
}

void paintSelection (juce::Graphics& g, juce::Rectangle<float> box, const juce::String& text, int index, int count)
{
    // Trimming the bottom keeps the lettering off the dots. In a window 56 high the text area ends
    // 16 above the lower edge, and the lit dot's halo reaches up to 12.5.
    const auto textArea = box.reduced (7.0f, 6.0f).withTrimmedBottom (10.0f);
    g.setFont (boldFont (15.0f));
    g.setColour (juce::Colours::black.withAlpha (0.7f));
    // Long names may wrap to two lines and be squeezed to 80 percent of their width before they
    // are cut short.
    g.drawFittedText (text, textArea.translated (0.0f, 1.0f).toNearestInt(), juce::Justification::centred, 2, 0.8f);
    g.setColour (cream());
    g.drawFittedText (text, textArea.toNearestInt(), juce::Justification::centred, 2, 0.8f);

    // One dot per choice; the selected one lit.
    const float spacing = 8.0f;
    // Centres the row whatever the count: three dots fall at -8, 0 and +8 from the middle, and a
    // single one exactly on it.
    const float firstX = box.getCentreX() - spacing * static_cast<float> (count - 1) * 0.5f;
    const float dotY = box.getBottom() - 8.5f;
    for (int i = 0; i < count; ++i)
    {
        const float x = firstX + spacing * static_cast<float> (i);
        if (i == index)
        {
            // The wide faint disc is painted first, as a halo under the small bright one.
            g.setColour (accent().withAlpha (0.35f));
            g.fillEllipse (x - 4.0f, dotY - 4.0f, 8.0f, 8.0f);
            g.setColour (accent().brighter (0.3f));
            g.fillEllipse (x - 2.2f, dotY - 2.2f, 4.4f, 4.4f);
        }
        else
        {
            g.setColour (accent().withAlpha (0.28f));
            g.fillEllipse (x - 1.6f, dotY - 1.6f, 3.2f, 3.2f);
        }
    }
}
} // namespace

juce::Image paintChoiceStrip (const juce::String& caption, const juce::StringArray& choices, int frameSize)
{
    const float edge = static_cast<float> (frameSize);
    juce::Image strip (juce::Image::ARGB, frameSize, frameSize * choices.size(), true);
    juce::Graphics g (strip);

    for (int i = 0; i < choices.size(); ++i)
    {
        const float top = edge * static_cast<float> (i);
        juce::Graphics::ScopedSaveState state (g);
        // Clipping stops shadows from bleeding into the neighbouring frames. A clip region can
        // only shrink, so the saved state has to restore it before the next frame.
        g.reduceClipRegion (0, frameSize * i, frameSize, frameSize);

        const auto box = windowBounds (edge, top);
        paintWindow (g, box);
        paintSelection (g, box, choices[i], i, choices.size());
        // The caption uses the same offset from the centre as the knobs' captions, so both line up
        // when their centres do.
        drawCaption (g, caption, edge * 0.5f, top + edge * 0.5f + EditorLayout::captionOffset);
    }

    return strip;
}
