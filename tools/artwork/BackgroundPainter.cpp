/*
 * Builds the panel in layers: the vinyl is computed pixel by pixel first, then the black top bar,
 * the screws and the knob scales are drawn over it. Positions come from the editor layout, while
 * the numbers and units on the scales come from the parameter catalogue passed in. The grain and
 * the screw angles use seeded noise, so the same input gives the same picture.
 */
#include "ArtworkStyle.h"
#include "EditorLayout.h"
#include "Painters.h"

#include <cmath>
#include <vector>

// Four bands of dark-red pebbled vinyl under the control rows, each with a lit upper edge and a
// shadowed seam, and the scale and caption of every knob printed at the knob's position.
namespace
{
using namespace ArtworkStyle;
using namespace EditorLayout;

constexpr float pi = juce::MathConstants<float>::pi;

// Height field of the vinyl grain: fine pebbles over a slightly coarser weave.
std::vector<float> grainHeights (int width, int height)
{
    // Stored row by row; vinylShade() reads it back with the same y * width + x index.
    std::vector<float> heights (static_cast<size_t> (width * height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const float fx = static_cast<float> (x);
            const float fy = static_cast<float> (y);
            // The weights add up to 1, so heights stay between 0 and 1 like the noise itself.
            heights[static_cast<size_t> (y * width + x)] = 0.6f * valueNoise (fx / 1.6f, fy / 1.6f, 0x51a7u)
                                                         + 0.4f * valueNoise (fx / 3.4f, fy / 3.1f, 0x9e37u);
        }
    return heights;
}

// Brightness of one vinyl pixel: grain lit from the upper left, mottling, and band shading.
float vinylShade (const std::vector<float>& heights, int width, int x, int y, int bandY)
{
    const auto at = [&] (int px, int py) { return heights[static_cast<size_t> (py * width + px)]; };
    // Neighbours are clamped to the image because at() does no bounds check. The number of rows is
    // recovered from the vector's size divided by the width.
    const int x0 = juce::jmax (0, x - 1), x1 = juce::jmin (width - 1, x + 1);
    const int y0 = juce::jmax (0, y - 1), y1 = juce::jmin (static_cast<int> (heights.size()) / width - 1, y + 1);
    const float relief = at (x0, y0) - at (x1, y1);

    const float fx = static_cast<float> (x);
    const float fy = static_cast<float> (y);
    const float mottle = 0.07f * (valueNoise (fx / 80.0f, fy / 55.0f, 0x3c6eu) - 0.5f);
    const float speckle = 0.05f * (latticeNoise (x, y, 0x7f4au) - 0.5f);

    // Runs from 0 on the first line of a band to 1 on its last, so the factor below falls from 1.1
    // to 0.88.
    const float across = static_cast<float> (bandY) / static_cast<float> (rowHeight - 1);
    const float fromCentre = (fx - designWidth * 0.5f) / (designWidth * 0.5f);
    float shade = 1.0f + 0.55f * relief + mottle + speckle;
    shade *= 1.1f - 0.22f * across;
    // Darkens towards the sides by the square of the distance: 1.0 at the middle, 0.95 halfway out
    // and 0.8 at the left edge.
    shade *= 1.0f - 0.2f * fromCentre * fromCentre;

    // Lit top lip and dark seam where one band meets the next.
    if (bandY < 2)
        shade *= 1.3f;
    else if (bandY >= rowHeight - 3)
        shade *= 0.45f + 0.1f * static_cast<float> (rowHeight - 1 - bandY);
    // The last three lines of a band have been scaled by 0.65, 0.55 and 0.45 in turn. The result
    // may exceed 1; the caller clamps the finished channel.
    return shade;
}

void paintVinyl (juce::Image& image)
{
    const int width = image.getWidth();
    // The grain starts below the top bar, so y counts from the first band and y % rowHeight is the
    // line within a band. Writing adds the bar's height back.
    const int height = image.getHeight() - topBarHeight;
    const auto heights = grainHeights (width, height);
    const juce::Colour base (0xff461210);

    // This access covers the pixels under the top bar only and ends with the function, before the
    // caller opens a Graphics on the same image.
    juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const float shade = vinylShade (heights, width, x, y, y % rowHeight);
            // Clamping comes before the cast, as a bright shade could leave the byte range. Adding
            // 0.5 rounds: red 70 at shade 1.3 becomes 91.
            const auto channel = [shade] (juce::uint8 c) {
                return static_cast<juce::uint8> (juce::jlimit (0.0f, 255.0f, static_cast<float> (c) * shade + 0.5f));
            };
            pixels.setPixelColour (x, y + topBarHeight,
                                   juce::Colour (channel (base.getRed()), channel (base.getGreen()), channel (base.getBlue())));
        }
}

// A small chrome cross-head screw holding the panel, its slot turned by the given angle.
void paintScrew (juce::Graphics& g, juce::Point<float> c, float slotAngle)
{
    constexpr float r = 5.5f;
    juce::Path head;
    head.addEllipse (c.x - r, c.y - r, r * 2.0f, r * 2.0f);
    juce::DropShadow (juce::Colours::black.withAlpha (0.7f), 3, { 1, 1 }).drawForPath (g, head);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffe8e8ec), c.x - 2.0f, c.y - 3.0f,
                                             juce::Colour (0xff4a4a50), c.x + 3.0f, c.y + 4.0f, true));
    g.fillPath (head);
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.strokePath (head, juce::PathStrokeType (0.7f));

    const auto turn = juce::AffineTransform::rotation (slotAngle, c.x, c.y);
    g.setColour (juce::Colour (0xff26262a));
    // The same short line is drawn twice, a quarter turn apart, and the slot angle is applied
    // after that so the cross turns as one.
    for (const float a : { 0.0f, 0.5f * pi })
    {
        const auto along = juce::AffineTransform::rotation (a, c.x, c.y).followedBy (turn);
        g.drawLine (juce::Line<float> (juce::Point<float> (c.x - 3.2f, c.y).transformedBy (along),
                                       juce::Point<float> (c.x + 3.2f, c.y).transformedBy (along)), 1.3f);
    }
}

juce::String scaleNumber (float value)
{
    // Values within 0.0001 of a whole number lose their decimals, which hides float error; others
    // keep one, with a comma: 2.5 prints as 2,5.
    const float rounded = std::round (value);
    juce::String text = std::abs (value - rounded) < 1.0e-4f ? juce::String (static_cast<int> (rounded))
                                                              : juce::String (value, 1).replaceCharacter ('.', ',');
    return text.replace ("-", juce::CharPointer_UTF8 ("\xe2\x88\x92"));
}

struct ScaleMark
{
    float position; // 0 ... 1 along the knob's travel
    juce::String text;
};

// Symmetric dB knobs get five numbers; other knobs are marked at both ends.
std::vector<ScaleMark> scaleMarks (const ParameterFacts& facts)
{
    std::vector<ScaleMark> marks;
    // Symmetric means that the two ends cancel out. A range of -12 to 12 is marked -12, -6, 0, 6
    // and 12, while 0 to 10 gets only 0 and 10.
    const bool symmetric = std::abs (facts.start + facts.end) < 1.0e-4f;
    const int steps = symmetric ? 4 : 1;
    for (int i = 0; i <= steps; ++i)
    {
        const float position = static_cast<float> (i) / static_cast<float> (steps);
        marks.push_back ({ position, scaleNumber (facts.start + (facts.end - facts.start) * position) });
    }
    return marks;
}

juce::Point<float> onDial (juce::Point<float> centre, float position, float radius)
{
    // Angles are measured clockwise from straight up, hence sine for x and negative cosine for y.
    // Position 0 lies at the lower left, 0.5 at the top and 1 at the lower right.
    const float angle = (-135.0f + 270.0f * position) * pi / 180.0f;
    return { centre.x + radius * std::sin (angle), centre.y - radius * std::cos (angle) };
}

void paintKnobScale (juce::Graphics& g, const ControlSpec& knob, const ParameterFacts& facts)
{
    const juce::Point<float> centre (cellCentreX (knob), cellCentreY (knob));

    // Thin arc behind the ticks.
    juce::Path arc;
    // JUCE also measures arc angles clockwise from the top, so 0.75 pi either way is the same 135
    // degrees that onDial() uses.
    arc.addCentredArc (centre.x, centre.y, 50.5f, 50.5f, 0.0f, -0.75f * pi, 0.75f * pi, true);
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.strokePath (arc, juce::PathStrokeType (1.0f), juce::AffineTransform::translation (0.0f, 1.0f));
    g.setColour (accent().withAlpha (0.55f));
    g.strokePath (arc, juce::PathStrokeType (1.0f));

    // 21 ticks make 20 equal steps. Every fifth is major, at 0, 0.25, 0.5, 0.75 and 1, exactly
    // where the five numbers of a symmetric knob go.
    constexpr int ticks = 21;
    for (int i = 0; i < ticks; ++i)
    {
        const float position = static_cast<float> (i) / static_cast<float> (ticks - 1);
        const bool major = i % 5 == 0;
        const juce::Line<float> tick (onDial (centre, position, major ? 42.5f : 45.0f), onDial (centre, position, major ? 53.0f : 50.5f));
        g.setColour (juce::Colours::black.withAlpha (0.6f));
        // The dark copy one pixel lower must come first, or it would cover the coloured tick.
        g.drawLine (tick.getStartX(), tick.getStartY() + 1.0f, tick.getEndX(), tick.getEndY() + 1.0f, major ? 2.2f : 1.2f);
        g.setColour (major ? accent() : accent().withAlpha (0.7f));
        g.drawLine (tick, major ? 2.2f : 1.2f);
    }

    const auto font = boldFont (12.0f);
    for (const auto& mark : scaleMarks (facts))
    {
        // Half the text width is added to the radius in proportion to how far sideways the mark
        // lies. Wide numbers at the sides thus clear the ticks, while one at the top stays at
        // radius 60.
        const float halfWidth = font.getStringWidthFloat (mark.text) * 0.5f;
        const float angle = (-135.0f + 270.0f * mark.position) * pi / 180.0f;
        const auto at = onDial (centre, mark.position, 60.0f + halfWidth * std::abs (std::sin (angle)));
        drawEngravedText (g, mark.text, font, cream(), at.x, at.y);
    }

    // The unit sits in the open gap at the bottom of the arc; a parameter without one leaves the
    // gap empty.
    if (facts.unit.isNotEmpty())
        drawEngravedText (g, facts.unit, boldFont (10.0f), accent().withAlpha (0.85f), centre.x, centre.y + 45.0f);

    drawCaption (g, knob.caption, centre.x, centre.y + captionOffset);
}
} // namespace

juce::Image paintBackground (const ParameterCatalogue& parameters)
{
    juce::Image image (juce::Image::RGB, designWidth, designHeight, true);
    paintVinyl (image);

    juce::Graphics g (image);
    g.setColour (juce::Colours::black);
    g.fillRect (0, 0, designWidth, topBarHeight);

    for (int row = 0; row < rowCount; ++row)
        for (const float x : { 12.0f, static_cast<float> (designWidth) - 12.0f })
        {
            const float y = static_cast<float> (rowTop (row)) + rowHeight * 0.5f;
            // Hashing the screw's own position gives each a fixed angle between 0 and pi that does
            // not change between runs.
            paintScrew (g, { x, y }, latticeNoise (static_cast<int> (x), row, 0x5c4eu) * pi);
        }

    // Knobs alone get a printed scale. The lookup throws std::out_of_range if a knob's parameter
    // is not in the catalogue, so the layout's ids and the catalogue's must agree.
    for (const auto& control : controls)
        if (control.kind == ControlKind::knob)
            paintKnobScale (g, control, parameters.at (control.parameterId));

    return image;
}
