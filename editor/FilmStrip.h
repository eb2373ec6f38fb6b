#pragma once

#include "EditorLayout.h"

#include <juce_graphics/juce_graphics.h>

// A sprite: equal frames side by side in one image, in a column or in a row, and where frame k
// lies. All divisions are integer divisions, so spare rows or columns are never shown.
struct FilmStrip
{
    juce::Image image;
    juce::Point<int> frameSize;
    int frames = 0;
    bool inARow = false;

    // A knob's column of frames, one per step of its travel.
    static FilmStrip knob (juce::Image strip)
    {
        constexpr int frames = EditorLayout::knobFrameCount;
        return { strip, { strip.getWidth(), strip.getHeight() / frames }, frames, false };
    }

    // A switch's two square frames side by side: off on the left, on on the right.
    static FilmStrip toggle (juce::Image strip) { return { strip, { strip.getWidth() / 2, strip.getHeight() }, 2, true }; }

    // A selector's column of square frames, one per choice.
    static FilmStrip choice (juce::Image strip)
    {
        const int edge = strip.getWidth();
        return { strip, { edge, edge }, edge > 0 ? strip.getHeight() / edge : 0, false };
    }

    bool isValid() const { return image.isValid(); }

    // The frame at index, held to the frames there are.
    int clamped (int index) const { return juce::jlimit (0, juce::jmax (0, frames - 1), index); }

    juce::Rectangle<int> frame (int index) const
    {
        const int k = clamped (index);
        return { inARow ? k * frameSize.x : 0, inARow ? 0 : k * frameSize.y, frameSize.x, frameSize.y };
    }

    // Draws frame index scaled into the rectangle.
    void draw (juce::Graphics& g, juce::Rectangle<int> area, int index) const
    {
        const auto source = frame (index);
        g.drawImage (image, area.getX(), area.getY(), area.getWidth(), area.getHeight(), source.getX(), source.getY(),
                     source.getWidth(), source.getHeight());
    }
};
