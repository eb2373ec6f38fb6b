#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstddef>
#include <memory>

// What a component paints, kept as an image at the very pixels it lands on: for the scale and the
// sub-pixel position at which the component is shown. Resampling artwork for a scaled window is
// most of the cost of a paint; with the layer it is done once per scale, and a later paint at the
// same scale and content is a plain copy. The first paint at a new scale, position or content
// draws straight to the screen and drops the old copy; the copy is made when that same view is
// painted again, whole. So a window being resized, or a knob being turned, pays for no copy it
// would throw away at once, and a paint of part of the component pays only for that part. While
// the corner of the owner's window is being dragged (SizeSettling), each paint is a draft:
// straight from the artwork, resampled to the nearest pixel.
class ScaledLayer
{
public:
    // A layer kept in the framework's image cache outlives its owner: another owner of the same
    // view (a window opened later at the same scale) takes its copy from there. Such a layer makes
    // its copy at the first paint of the whole owner in a view, for the owners to come.
    enum class Sharing { none, imageCache };

    explicit ScaledLayer (juce::Image::PixelFormat layerFormat, Sharing layerSharing = Sharing::none)
        : format (layerFormat), sharing (layerSharing)
    {
    }

    // Draws what paintContent draws in the owner's coordinates. contentKey names what it shows
    // (a film-strip frame, say): a new key counts as a new view.
    template <typename PaintContent>
    void draw (juce::Graphics& g, const juce::Component& owner, int contentKey, PaintContent&& paintContent)
    {
        switch (route (g, owner, contentKey))
        {
            case Route::draft:
            {
                const juce::Graphics::ScopedSaveState state (g);
                g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
                paintContent (g);
                return;
            }
            case Route::direct:
                paintContent (g);
                return;
            case Route::newCopy:
            {
                auto layerGraphics = beginCopy();
                paintContent (*layerGraphics);
                break;
            }
            case Route::copy:
                break;
        }
        copyTo (g);
    }

    // Memory the layer holds now, in bytes.
    std::size_t bytes() const;

private:
    enum class Route { draft, direct, newCopy, copy };

    Route route (juce::Graphics& g, const juce::Component& owner, int contentKey);
    std::unique_ptr<juce::Graphics> beginCopy();
    void copyTo (juce::Graphics& g) const;
    juce::int64 viewHash() const;

    juce::Image::PixelFormat format;
    Sharing sharing;
    juce::Image image;
    bool viewSeen = false;
    int key = 0;
    float scale = 0.0f;
    juce::Point<float> fraction; // the owner's origin past the whole device pixel
    juce::Point<float> size;     // the owner's size in its own coordinates
};
