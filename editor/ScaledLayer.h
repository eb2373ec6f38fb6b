#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstddef>

// What a component paints, kept as an image at the very pixels it lands on: for the scale and the
// sub-pixel position at which the component is shown. Resampling artwork for a scaled window is
// most of the cost of a paint; with the layer it is done once per scale, and a later paint at the
// same scale and content is a plain copy. A new scale, position or content paints it again, and
// the copy for the old one is dropped.
class ScaledLayer
{
public:
    explicit ScaledLayer (juce::Image::PixelFormat layerFormat) : format (layerFormat) {}

    // Draws what paintContent draws in the owner's coordinates. contentKey names what it shows
    // (a film-strip frame, say): the layer is painted again when the key changes.
    template <typename PaintContent>
    void draw (juce::Graphics& g, const juce::Component& owner, int contentKey, PaintContent&& paintContent)
    {
        if (! isCurrent (g, owner, contentKey))
        {
            auto layerGraphics = beginRepaint();
            paintContent (*layerGraphics);
        }
        copyTo (g);
    }

    // Memory the layer holds now, in bytes.
    std::size_t bytes() const;

private:
    bool isCurrent (juce::Graphics& g, const juce::Component& owner, int contentKey);
    std::unique_ptr<juce::Graphics> beginRepaint();
    void copyTo (juce::Graphics& g) const;

    juce::Image::PixelFormat format;
    juce::Image image;
    int key = 0;
    float scale = 0.0f;
    juce::Point<float> fraction; // the owner's origin past the whole device pixel
    juce::Point<float> size;     // the owner's size in its own coordinates
};
