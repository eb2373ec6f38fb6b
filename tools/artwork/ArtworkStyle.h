#pragma once

#include "EditorPalette.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>

// Drawing helpers shared by every painter of the interface artwork.
namespace ArtworkStyle
{
inline juce::Colour accent() { return juce::Colour (EditorPalette::accentColour); }
inline juce::Colour panel() { return juce::Colour (EditorPalette::panelColour); }
inline juce::Colour active() { return juce::Colour (EditorPalette::activeColour); }
inline juce::Colour cream() { return juce::Colour (EditorPalette::textColour); }

// The framework's default sans-serif typeface in bold, the only face the artwork uses.
juce::Font boldFont (float height, float extraKerning = 0.0f);

// The box that centres a line of text on (centreX, centreY).
juce::Rectangle<float> textBox (const juce::String& text, const juce::Font& font, float centreX, float centreY);

// A soft halo of the given colour around a line of text, drawn before the text itself.
void drawTextGlow (juce::Graphics& g, const juce::String& text, const juce::Font& font, juce::Colour glow,
                   float centreX, float centreY, int radius);

// Upper-case lettering with a dark drop shadow, centred on (centreX, centreY).
void drawEngravedText (juce::Graphics& g, const juce::String& text, const juce::Font& font,
                       juce::Colour colour, float centreX, float centreY);

// A control's caption in the one style used under knobs, toggles and choice boxes alike.
void drawCaption (juce::Graphics& g, const juce::String& caption, float centreX, float centreY);

// Deterministic noise: a hash of integer lattice points in [0, 1], and smooth value noise on it.
float latticeNoise (int x, int y, uint32_t seed);
float valueNoise (float x, float y, uint32_t seed);

// The outline of a path as a separate path, for strokes that follow its shape.
juce::Path strokeOf (const juce::Path& path, float width);
} // namespace ArtworkStyle
