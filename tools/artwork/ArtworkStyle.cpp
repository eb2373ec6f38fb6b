/*
 * Turns text, colours and coordinates into the lettering, halos and surface noise that the
 * painters share. The text helpers all place their line through textBox(), so a glow and the
 * lettering drawn over it with the same centre and font line up. The noise functions keep no
 * state: the same coordinates and seed give the same value, which makes the artwork repeatable
 * from run to run.
 */
#include "ArtworkStyle.h"

#include <cmath>

namespace ArtworkStyle
{
juce::Font boldFont (float height, float extraKerning)
{
    juce::Font font (height, juce::Font::bold);
    font.setExtraKerningFactor (extraKerning);
    return font;
}

juce::Rectangle<float> textBox (const juce::String& text, const juce::Font& font, float centreX, float centreY)
{
    // The slack of 8 by 4 is shared equally between opposite sides, so it gives the glyphs room
    // without moving the centre.
    const float width = font.getStringWidthFloat (text) + 8.0f;
    const float height = font.getHeight() + 4.0f;
    return { centreX - width * 0.5f, centreY - height * 0.5f, width, height };
}

void drawTextGlow (juce::Graphics& g, const juce::String& text, const juce::Font& font, juce::Colour glow,
                   float centreX, float centreY, int radius)
{
    const auto box = textBox (text, font, centreX, centreY);
    // The margin of twice the radius leaves the blur room to fade out. Whole-pixel bounds let the
    // layer be placed without resampling.
    const auto area = box.expanded (static_cast<float> (radius * 2)).getSmallestIntegerContainer();
    juce::Image layer (juce::Image::ARGB, area.getWidth(), area.getHeight(), true);
    {
        // The inner scope ends this context before the layer is read as a shadow mask.
        juce::Graphics lg (layer);
        lg.setFont (font);
        lg.setColour (juce::Colours::white);
        lg.drawText (text, box.translated (static_cast<float> (-area.getX()), static_cast<float> (-area.getY())),
                     juce::Justification::centred, false);
    }
    juce::Graphics::ScopedSaveState state (g);
    // The layer's top left corner is moved to where area begins; the saved state undoes the shift
    // for the caller.
    g.setOrigin (area.getPosition());
    // Only the blurred shadow is drawn here, in the glow colour; the white text serves as its mask
    // and never shows.
    juce::DropShadow (glow, radius, {}).drawForImage (g, layer);
}

void drawEngravedText (juce::Graphics& g, const juce::String& text, const juce::Font& font,
                       juce::Colour colour, float centreX, float centreY)
{
    const auto box = textBox (text, font, centreX, centreY);

    g.setFont (font);
    g.setColour (juce::Colours::black.withAlpha (0.75f));
    g.drawText (text, box.translated (0.0f, 1.2f), juce::Justification::centred, false);
    g.setColour (colour);
    g.drawText (text, box, juce::Justification::centred, false);
}

void drawCaption (juce::Graphics& g, const juce::String& caption, float centreX, float centreY)
{
    drawEngravedText (g, caption.toUpperCase(), boldFont (13.0f, 0.06f), cream(), centreX, centreY);
}

float latticeNoise (int x, int y, uint32_t seed)
{
    // Unsigned arithmetic wraps, so negative coordinates and large products stay well defined.
    uint32_t h = seed ^ (static_cast<uint32_t> (x) * 0x27d4eb2du) ^ (static_cast<uint32_t> (y) * 0x165667b1u);
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    h *= 0x297a2d39u;
    h ^= h >> 15;
    // The low 24 bits fit a float exactly, and dividing by their maximum includes both 0 and 1 in
    // the range.
    return static_cast<float> (h & 0xffffffu) / 16777215.0f;
}

float valueNoise (float x, float y, uint32_t seed)
{
    // Floor keeps the fraction in the cell for negative input too: -0.3 gives cell -1 and fraction
    // 0.7, where a plain cast would give cell 0.
    const float fx = std::floor (x);
    const float fy = std::floor (y);
    const int xi = static_cast<int> (fx);
    const int yi = static_cast<int> (fy);
    const float tx = x - fx;
    const float ty = y - fy;
    // Smoothstep flattens the blend at both ends, so no crease shows along the lattice lines. A
    // fraction of 0.25 becomes 0.156, and 0.5 stays 0.5.
    const float sx = tx * tx * (3.0f - 2.0f * tx);
    const float sy = ty * ty * (3.0f - 2.0f * ty);
    const float top = latticeNoise (xi, yi, seed) + (latticeNoise (xi + 1, yi, seed) - latticeNoise (xi, yi, seed)) * sx;
    const float bottom = latticeNoise (xi, yi + 1, seed) + (latticeNoise (xi + 1, yi + 1, seed) - latticeNoise (xi, yi + 1, seed)) * sx;
    return top + (bottom - top) * sy;
}

juce::Path strokeOf (const juce::Path& path, float width)
{
    juce::Path outline;
    juce::PathStrokeType (width).createStrokedPath (outline, path);
    return outline;
}
} // namespace ArtworkStyle
