#include "ArtworkStyle.h"
#include "EditorLayout.h"
#include "Painters.h"

#include <cmath>

// A cream chicken-head pointer on a black knurled skirt, lit from the upper left. The light stays
// put while the knob turns, so facets brighten and darken as it rotates, as on a real panel.
namespace
{
using namespace ArtworkStyle;

constexpr float pi = juce::MathConstants<float>::pi;
constexpr float skirtRadius = 35.0f;
constexpr float headRadius = 21.0f;
constexpr float tipDistance = 37.0f;
constexpr float tipRadius = 5.0f;
constexpr int knurlCount = 48;
const juce::Point<float> lightDirection (-0.55f, -0.835f);

// Teardrop outline pointing up from the origin: the hull of the body circle and the tip circle.
juce::Path chickenHeadOutline()
{
    const float tangentAngle = std::acos ((headRadius - tipRadius) / tipDistance);
    const auto onCircle = [] (float cy, float r, float angle) {
        return juce::Point<float> (r * std::sin (angle), cy - r * std::cos (angle));
    };

    juce::Path p;
    p.startNewSubPath (onCircle (-tipDistance, tipRadius, tangentAngle));
    p.lineTo (onCircle (0.0f, headRadius, tangentAngle));
    p.addCentredArc (0.0f, 0.0f, headRadius, headRadius, 0.0f, tangentAngle, 2.0f * pi - tangentAngle);
    p.lineTo (onCircle (-tipDistance, tipRadius, -tangentAngle));
    p.addCentredArc (0.0f, -tipDistance, tipRadius, tipRadius, 0.0f, -tangentAngle, tangentAngle);
    p.closeSubPath();
    return p;
}

// Black for faces turned from the light, white for faces turned to it.
juce::Colour faceTint (juce::Point<float> normal, float strength)
{
    const float lit = normal.getDotProduct (lightDirection);
    return lit > 0.0f ? juce::Colours::white.withAlpha (lit * strength * 0.8f)
                      : juce::Colours::black.withAlpha (-lit * strength);
}

void paintSkirt (juce::Graphics& g, juce::Point<float> c, float angle)
{
    juce::Path skirt;
    skirt.addEllipse (c.x - skirtRadius, c.y - skirtRadius, skirtRadius * 2.0f, skirtRadius * 2.0f);

    juce::DropShadow (juce::Colours::black.withAlpha (0.8f), 9, { 2, 5 }).drawForPath (g, skirt);

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff38302e), c.x - 12.0f, c.y - 16.0f,
                                             juce::Colour (0xff080606), c.x + 24.0f, c.y + 30.0f, true));
    g.fillPath (skirt);

    // Knurled rim: fine ridges that turn with the knob and catch the fixed light.
    for (int i = 0; i < knurlCount; ++i)
    {
        const float a = angle + static_cast<float> (i) * 2.0f * pi / static_cast<float> (knurlCount);
        const juce::Point<float> dir (std::sin (a), -std::cos (a));
        const float lit = dir.getDotProduct (lightDirection);
        g.setColour (juce::Colours::white.withAlpha (0.06f + 0.3f * juce::jmax (0.0f, lit)));
        g.drawLine (juce::Line<float> (c + dir * (skirtRadius - 5.0f), c + dir * (skirtRadius - 0.8f)), 1.0f);
    }

    // A bevelled step between the knurled rim and the smooth top face.
    const float step = skirtRadius - 5.5f;
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff2a2322), c.x - 8.0f, c.y - 10.0f,
                                             juce::Colour (0xff0d0a0a), c.x + 14.0f, c.y + 18.0f, true));
    g.fillEllipse (c.x - step, c.y - step, step * 2.0f, step * 2.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.7f), c.x - 10.0f, c.y - 12.0f,
                                             juce::Colours::white.withAlpha (0.3f), c.x + 12.0f, c.y + 14.0f, false));
    g.drawEllipse (c.x - step, c.y - step, step * 2.0f, step * 2.0f, 1.0f);

    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.6f), c.x - 20.0f, c.y - 26.0f,
                                             juce::Colours::black.withAlpha (0.7f), c.x + 20.0f, c.y + 26.0f, false));
    g.strokePath (skirt, juce::PathStrokeType (1.2f));
}

void paintHead (juce::Graphics& g, juce::Point<float> c, float angle)
{
    const auto toScreen = juce::AffineTransform::rotation (angle).translated (c);
    juce::Path placed = chickenHeadOutline();
    placed.applyTransform (toScreen);

    juce::DropShadow (juce::Colours::black.withAlpha (0.7f), 7, { 2, 4 }).drawForPath (g, placed);

    // Ivory body, lighter towards the light.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xfffff9e8), c.x - 18.0f, c.y - 26.0f,
                                             juce::Colour (0xffcfb07a), c.x + 20.0f, c.y + 24.0f, false));
    g.fillPath (placed);

    // The keel: two facets meeting along the pointer, each shaded by how it faces the light.
    {
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (placed);
        const juce::Point<float> right (std::cos (angle), std::sin (angle));
        juce::ColourGradient facets (faceTint (-right, 0.3f), juce::Point<float> (-headRadius, 0.0f).transformedBy (toScreen),
                                     faceTint (right, 0.3f), juce::Point<float> (headRadius, 0.0f).transformedBy (toScreen), false);
        facets.addColour (0.46, faceTint (-right, 0.14f));
        facets.addColour (0.54, faceTint (right, 0.14f));
        g.setGradientFill (facets);
        g.fillPath (placed);

        // Soft specular sheen fixed in screen space.
        g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.75f), c.x - 8.0f, c.y - 10.0f,
                                                 juce::Colours::white.withAlpha (0.0f), c.x - 8.0f + 16.0f, c.y - 10.0f, true));
        g.fillEllipse (c.x - 24.0f, c.y - 26.0f, 32.0f, 32.0f);
    }

    // Engraved pointer line: dark groove with a lit lower lip.
    const juce::Line<float> pointer (juce::Point<float> (0.0f, -9.0f).transformedBy (toScreen),
                                     juce::Point<float> (0.0f, -tipDistance - 1.0f).transformedBy (toScreen));
    g.setColour (juce::Colours::white.withAlpha (0.55f));
    g.drawLine (pointer.getStartX() + 0.6f, pointer.getStartY() + 0.8f, pointer.getEndX() + 0.6f, pointer.getEndY() + 0.8f, 2.6f);
    g.setColour (juce::Colour (0xff24150e));
    g.drawLine (pointer, 2.8f);

    // Moulded rim: light on the upper left edge, shadow on the lower right.
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.8f), c.x - 18.0f, c.y - 22.0f,
                                             juce::Colour (0xff5a4630).withAlpha (0.8f), c.x + 18.0f, c.y + 22.0f, false));
    g.strokePath (placed, juce::PathStrokeType (1.1f));

    // Shaft cap.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffb8a078), c.x - 3.0f, c.y - 4.0f,
                                             juce::Colour (0xfffff6e0), c.x + 4.0f, c.y + 5.0f, false));
    g.fillEllipse (c.x - 5.0f, c.y - 5.0f, 10.0f, 10.0f);
    g.setColour (juce::Colours::black.withAlpha (0.25f));
    g.drawEllipse (c.x - 5.0f, c.y - 5.0f, 10.0f, 10.0f, 0.8f);
}
} // namespace

juce::Image paintKnobStrip()
{
    using namespace EditorLayout;
    const int edge = knobFrameSize;
    juce::Image strip (juce::Image::ARGB, edge, edge * knobFrameCount, true);
    juce::Graphics g (strip);

    for (int k = 0; k < knobFrameCount; ++k)
    {
        // Frame k points at k/100 of a 270 degree travel: lower left, straight up, lower right.
        const float angle = (-135.0f + 270.0f * static_cast<float> (k) / static_cast<float> (knobFrameCount - 1)) * pi / 180.0f;
        const juce::Point<float> centre (edge * 0.5f, edge * 0.5f + static_cast<float> (k * edge));

        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (0, k * edge, edge, edge);
        paintSkirt (g, centre, angle);
        paintHead (g, centre, angle);
    }

    return strip;
}
