/*
 * Draws a toggle button from a sprite with the off frame on the left and the on frame on the
 * right, using the toggle state as the layer's content key.
 */
#include "OskaroPluginEditor.h"

using SpriteToggle = OskaroPluginEditor::SpriteToggle;

SpriteToggle::SpriteToggle (juce::Image spriteImage) : sprite (std::move (spriteImage))
{
    setClickingTogglesState (true);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

SpriteToggle::~SpriteToggle() = default;

bool SpriteToggle::hitTest (int x, int y)
{
    // Only the switch itself reacts, not the lettering around it.
    const int w = getWidth();
    // On a 100 by 80 button, x from 20 to 79 and y from 10 to 69 react.
    const int h = getHeight();
    return x >= w / 5 && x < w / 5 + (w * 3) / 5 && y >= h / 8 && y < h / 8 + (h * 3) / 4;
}

void SpriteToggle::paintButton (juce::Graphics& g, bool, bool)
{
    if (! sprite.isValid())
        return;

    const bool on = getToggleState();
    frameLayer.draw (g, *this, on ? 1 : 0, [this, on] (juce::Graphics& layer) {
        const int frameWidth = sprite.getWidth() / 2;
        layer.drawImage (sprite, 0, 0, getWidth(), getHeight(), on ? frameWidth : 0, 0, frameWidth, sprite.getHeight());
    });
}
