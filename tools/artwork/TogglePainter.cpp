/*
 * Paints both states of a switch into one transparent image, two square frames side by side.
 * paintToggleStrip puts a pivot at the centre of each frame and calls the helpers from back to
 * front: lettering, washer and nut, lever, caption. That order matters, because the lever and its
 * shadow have to fall over the mount. The helpers share only the Graphics context, and each sets
 * its own fill before it draws.
 */
#include "ArtworkStyle.h"
#include "EditorLayout.h"
#include "Painters.h"

// A chrome bat-handle toggle through a hex nut, "ON" above it and the caption below.
// Left frame: lever down (off). Right frame: lever up (on), with the "ON" lettering lit.
namespace
{
using namespace ArtworkStyle;

// Distance from the pivot to the centre of the ball, so with ballRadius the lever reaches 42 + 9 =
// 51 from the pivot.
constexpr float leverReach = 42.0f;

constexpr float leverHalfBase = 4.0f;
constexpr float leverHalfTip = 6.0f;
constexpr float ballRadius = 9.0f;
// Points towards the light; y grows downwards, so a negative y means above. Its length is about 1,
// which keeps the dot product with a unit normal within -1 to 1, as chromeFacet needs.
const juce::Point<float> lightDirection (-0.55f, -0.835f);

// Corner i lies at i times 60 degrees from the positive x axis, so the hexagon has corners at left
// and right and flat edges above and below. Corner 6 falls on corner 0 again, which lets callers
// ask for i + 1 without wrapping.
juce::Point<float> hexCorner (juce::Point<float> c, float radius, int i)
{
    const float a = juce::MathConstants<float>::pi / 3.0f * static_cast<float> (i);
    return { c.x + radius * std::cos (a), c.y + radius * std::sin (a) };
}

// Polished chrome lit from the upper left, for a given surface normal.
juce::Colour chromeFacet (juce::Point<float> normal)
{
    // The sign picks the near-white or the near-black end and the size says how far to go, so a
    // face edge-on to the light keeps the middle grey. The normal must have unit length.
    const float lit = normal.getDotProduct (lightDirection);
    return juce::Colour (0xff6e6e74).interpolatedWith (lit > 0.0f ? juce::Colour (0xfffafafc) : juce::Colour (0xff1e1e22), std::abs (lit));
}

// A cylinder seen from the side: bright band left of centre, darkening towards both edges.
juce::ColourGradient chromeCylinder (float left, float right, float y)
{
    // Both ends share y, so the shading changes only from left to right and holds along the whole
    // length of the cylinder.
    juce::ColourGradient grad (juce::Colour (0xff3c3c42), left, y, juce::Colour (0xff222226), right, y, false);
    grad.addColour (0.22, juce::Colour (0xffffffff));
    grad.addColour (0.42, juce::Colour (0xffd2d2d8));
    grad.addColour (0.7, juce::Colour (0xff75757c));
    return grad;
}

void paintMount (juce::Graphics& g, juce::Point<float> c)
{
    juce::Path washer;
    washer.addEllipse (c.x - 25.0f, c.y - 25.0f, 50.0f, 50.0f);
    juce::DropShadow (juce::Colours::black.withAlpha (0.8f), 9, { 2, 5 }).drawForPath (g, washer);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xfff0f0f4), c.x - 18.0f, c.y - 20.0f,
                                             juce::Colour (0xff2e2e32), c.x + 18.0f, c.y + 20.0f, false));
    g.fillPath (washer);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff3a3a40), c.x - 14.0f, c.y - 16.0f,
                                             juce::Colour (0xffc8c8ce), c.x + 14.0f, c.y + 16.0f, false));
    g.drawEllipse (c.x - 21.0f, c.y - 21.0f, 42.0f, 42.0f, 1.0f);
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.strokePath (washer, juce::PathStrokeType (0.8f));

    // Hex nut: six bevelled faces, each shaded by the way it faces the light, round a flat top.
    constexpr float outer = 18.0f;
    constexpr float inner = 13.5f;
    juce::Path nut;
    for (int i = 0; i < 6; ++i)
        i == 0 ? nut.startNewSubPath (hexCorner (c, outer, i)) : nut.lineTo (hexCorner (c, outer, i));
    nut.closeSubPath();
    juce::DropShadow (juce::Colours::black.withAlpha (0.6f), 4, { 1, 2 }).drawForPath (g, nut);

    // Each face is the four-sided strip between the outer and inner hexagon, from corner i to
    // corner i + 1.
    for (int i = 0; i < 6; ++i)
    {
        juce::Path face;
        face.startNewSubPath (hexCorner (c, outer, i));
        face.lineTo (hexCorner (c, outer, i + 1));
        face.lineTo (hexCorner (c, inner, i + 1));
        face.lineTo (hexCorner (c, inner, i));
        face.closeSubPath();
        // The sum of two corner directions points through the middle of the face, but is about
        // 1.73 long, hence the division below. Face 0 gives (0.87, 0.5), a dot product of about
        // -0.89 and a dark face; face 3, opposite, gives +0.89 and a bright one.
        const auto mid = (hexCorner (c, 1.0f, i) + hexCorner (c, 1.0f, i + 1)) - c - c;
        g.setColour (chromeFacet (mid / mid.getDistanceFromOrigin()));
        g.fillPath (face);
    }

    juce::Path top;
    for (int i = 0; i < 6; ++i)
        i == 0 ? top.startNewSubPath (hexCorner (c, inner, i)) : top.lineTo (hexCorner (c, inner, i));
    top.closeSubPath();
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffe4e4e8), c.x - 10.0f, c.y - 10.0f,
                                             juce::Colour (0xff8a8a90), c.x + 10.0f, c.y + 10.0f, false));
    g.fillPath (top);
    g.setColour (juce::Colours::black.withAlpha (0.45f));
    g.strokePath (nut, juce::PathStrokeType (0.8f));

    // Threaded bushing the lever comes out of.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff202024), c.x - 5.0f, c.y - 6.0f,
                                             juce::Colour (0xffd0d0d6), c.x + 6.0f, c.y + 7.0f, false));
    g.fillEllipse (c.x - 8.5f, c.y - 8.5f, 17.0f, 17.0f);
    g.setColour (juce::Colour (0xff0c0c0e));
    g.fillEllipse (c.x - 5.5f, c.y - 5.5f, 11.0f, 11.0f);
}

void paintLever (juce::Graphics& g, juce::Point<float> pivot, bool up)
{
    // Image y grows downwards, so a raised lever has its tip at the smaller y.
    const float direction = up ? -1.0f : 1.0f;
    const juce::Point<float> tip (pivot.x, pivot.y + direction * leverReach);

    juce::Path stem;
    stem.startNewSubPath (pivot.x - leverHalfBase, pivot.y);
    stem.lineTo (tip.x - leverHalfTip, tip.y);
    stem.lineTo (tip.x + leverHalfTip, tip.y);
    stem.lineTo (pivot.x + leverHalfBase, pivot.y);
    stem.closeSubPath();

    juce::Path ball;
    ball.addEllipse (tip.x - ballRadius, tip.y - ballRadius, ballRadius * 2.0f, ballRadius * 2.0f);

    // One path for stem and ball gives one shadow. Shadowing them separately would darken the
    // place where they overlap.
    juce::Path whole (stem);
    whole.addPath (ball);
    juce::DropShadow (juce::Colours::black.withAlpha (0.8f), 6, { 4, up ? 7 : 3 }).drawForPath (g, whole);

    // The gradient spans the wide tip, 6 to each side. At the base the stem is only 4 to each
    // side, so its edges there sit at 2/12 and 10/12 of the gradient and miss the darkest ends.
    g.setGradientFill (chromeCylinder (pivot.x - leverHalfTip, pivot.x + leverHalfTip, pivot.y));
    g.fillPath (stem);
    g.setColour (juce::Colours::black.withAlpha (0.4f));
    g.strokePath (stem, juce::PathStrokeType (0.6f));

    // A radial gradient whose centre is moved up and left of the ball's. Its radius is about 16.1
    // and the farthest point of the ball is about 14.3 away, so the rim does not quite reach the
    // darkest colour.
    g.setGradientFill (juce::ColourGradient (juce::Colours::white, tip.x - 3.5f, tip.y - 4.0f,
                                             juce::Colour (0xff2a2a2e), tip.x + 6.0f, tip.y + 9.0f, true));
    g.fillPath (ball);
    g.setColour (juce::Colours::white.withAlpha (0.9f));
    g.fillEllipse (tip.x - 5.5f, tip.y - 6.0f, 4.0f, 3.0f);
    g.setColour (juce::Colours::black.withAlpha (0.45f));
    g.strokePath (ball, juce::PathStrokeType (0.8f));
}

void paintOnLabel (juce::Graphics& g, float centreX, bool lit)
{
    const auto font = boldFont (15.0f, 0.12f);
    // The glow has to go down before the lettering, or it would veil the letters.
    if (lit)
        drawTextGlow (g, "ON", font, accent(), centreX, 28.0f, 8);
    drawEngravedText (g, "ON", font, lit ? accent().brighter (0.5f) : accent().withAlpha (0.45f), centreX, 28.0f);
}
} // namespace

juce::Image paintToggleStrip (const juce::String& caption)
{
    const int edge = EditorLayout::toggleFrameSize;
    juce::Image strip (juce::Image::ARGB, edge * 2, edge, true);
    juce::Graphics g (strip);

    for (int frame = 0; frame < 2; ++frame)
    {
        const bool on = frame == 1;
        // The centre is half an edge in for frame 0 and one and a half edges for frame 1. Nothing
        // clips to a frame, so whatever is drawn more than half an edge from cx shows up in the
        // neighbouring frame.
        const float cx = static_cast<float> (edge * frame) + edge * 0.5f;
        const juce::Point<float> pivot (cx, edge * 0.5f);

        paintOnLabel (g, cx, on);
        paintMount (g, pivot);
        paintLever (g, pivot, on);
        drawCaption (g, caption, cx, edge * 0.5f + EditorLayout::captionOffset);
    }

    return strip;
}
