/*
 * Draws a toggle button as one of two film-strip frames, chosen by its state, and limits clicks to
 * the switch in the artwork.
 */
#include "OskaroPluginEditor.h"

using SpriteToggle = OskaroPluginEditor::SpriteToggle;

SpriteToggle::SpriteToggle (juce::Image spriteImage) : strip (FilmStrip::toggle (std::move (spriteImage)))
{
    setClickingTogglesState (true);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

SpriteToggle::~SpriteToggle() = default;

bool SpriteToggle::hitTest (int x, int y)
{
    // Only the switch itself reacts, not the lettering around it.
    const int w = getWidth();
    const int h = getHeight();
    // On a 100 by 80 button the live area is x 20 to 79 and y 10 to 69.
    return x >= w / 5 && x < w / 5 + (w * 3) / 5 && y >= h / 8 && y < h / 8 + (h * 3) / 4;
}

void SpriteToggle::paintButton (juce::Graphics& g, bool, bool)
{
    if (! strip.isValid())
        return;

    const int frame = getToggleState() ? 1 : 0;
    frameLayer.draw (g, *this, frame, [this, frame] (juce::Graphics& layer) { strip.draw (layer, getLocalBounds(), frame); });
}
