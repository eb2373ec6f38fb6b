/*
 * Builds the top bar in layers on one image: a vertical gradient, three glows, a grain that
 * rescales the brightness of the pixels painted so far, and thin lines along the edges. The grain
 * has to follow the glows to streak them too, and to precede the lines to leave them even.
 */
#include "ArtworkStyle.h"
#include "EditorLayout.h"
#include "Painters.h"

// A dark brushed strip with a red glow rising from its lower edge and a gold rule under it.
juce::Image paintTopBar()
{
    using namespace ArtworkStyle;
    const int width = EditorLayout::designWidth;
    const int height = EditorLayout::topBarHeight;
    const float w = static_cast<float> (width);
    const float h = static_cast<float> (height);

    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff1e1311), 0.0f, 0.0f, juce::Colour (0xff080505), 0.0f, h, false));
    g.fillAll();

    // The glow: wide flat ellipses of deep red, strongest behind the logo and the power switch.
    const auto glow = [&g, h] (float cx, float halfWidth, float strength) {
        juce::Graphics::ScopedSaveState state (g);
        // Flattens circle and gradient together about the lower edge: a halfWidth of 160 rises
        // only 160 * 0.16 = 25.6 pixels. The saved state keeps one glow's scaling out of the next.
        g.addTransform (juce::AffineTransform::scale (1.0f, 0.16f, cx, h));
        g.setGradientFill (juce::ColourGradient (active().withAlpha (strength), cx, h, active().withAlpha (0.0f), cx + halfWidth, h, true));
        g.fillEllipse (cx - halfWidth, h - halfWidth, halfWidth * 2.0f, halfWidth * 2.0f);
    };
    glow (w * 0.5f, w * 0.55f, 0.7f);
    glow (150.0f, 260.0f, 0.6f);
    glow (1346.0f, 160.0f, 0.45f);

    // Brushed grain along the strip.
    juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            // Noise that changes slowly along x and quickly along y makes long horizontal streaks.
            const float streak = valueNoise (static_cast<float> (x) / 40.0f, static_cast<float> (y) * 1.3f, 0x2b17u);
            // Noise of 0 darkens a pixel to 0.94 of its brightness, and 1 lifts it to 1.06.
            const float shade = 0.94f + 0.12f * streak;
            pixels.setPixelColour (x, y, pixels.getPixelColour (x, y).withMultipliedBrightness (shade));
        }

    g.setColour (juce::Colours::white.withAlpha (0.07f));
    g.fillRect (0, 0, width, 1);
    g.setGradientFill (juce::ColourGradient (accent().withAlpha (0.0f), 0.0f, 0.0f, accent().withAlpha (0.0f), w, 0.0f, false));
    juce::ColourGradient rule (accent().withAlpha (0.15f), 0.0f, 0.0f, accent().withAlpha (0.15f), w, 0.0f, false);
    rule.addColour (0.5, accent().withAlpha (0.75f));
    g.setGradientFill (rule);
    // The rule takes the last row but one; the black line below fills the last.
    g.fillRect (0, height - 2, width, 1);
    g.setColour (juce::Colours::black);
    g.fillRect (0, height - 1, width, 1);
    return image;
}
