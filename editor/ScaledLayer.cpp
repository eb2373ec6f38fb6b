#include "ScaledLayer.h"

#include "SizeSettling.h"

#include <cmath>

namespace
{
struct Placement
{
    float scale;
    juce::Point<float> fraction;
};

// The scale from the owner's coordinates to device pixels, and where the owner's origin falls
// between two device pixels. The top-level component's origin is a whole device pixel.
Placement placementOf (juce::Graphics& g, const juce::Component& owner)
{
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto* top = owner.getTopLevelComponent();
    const auto origin = top->getLocalPoint (&owner, juce::Point<float>());
    const float ownerScale = (top->getLocalPoint (&owner, juce::Point<float> (1.0f, 0.0f)) - origin).getDistanceFromOrigin();
    const auto device = origin * (ownerScale > 0.0f ? scale / ownerScale : 1.0f);
    return { scale, { device.x - std::floor (device.x), device.y - std::floor (device.y) } };
}
} // namespace

ScaledLayer::Route ScaledLayer::route (juce::Graphics& g, const juce::Component& owner, int contentKey)
{
    // A draft is no view worth keeping: the first paint after the size settles draws properly.
    if (const auto* window = owner.findParentComponentOfClass<SizeSettling>(); window != nullptr && window->isSizeChanging())
    {
        viewSeen = false;
        image = {};
        return Route::draft;
    }

    const auto placement = placementOf (g, owner);
    const juce::Point<float> ownerSize (static_cast<float> (owner.getWidth()), static_cast<float> (owner.getHeight()));
    if (viewSeen && contentKey == key && placement.scale == scale && placement.fraction == fraction && ownerSize == size)
    {
        if (image.isValid())
            return Route::copy;
        // A paint of part of the owner (a band of a window refined after a drag, the area around a
        // knob being turned) pays only for that part; the copy is made by a paint of the whole.
        return g.getClipBounds().contains (owner.getLocalBounds()) ? Route::newCopy : Route::direct;
    }

    viewSeen = true;
    key = contentKey;
    scale = placement.scale;
    fraction = placement.fraction;
    size = ownerSize;
    image = {};
    if (sharing == Sharing::none)
        return Route::direct;
    // A shared view is copied by its first paint of the whole owner, for the owners to come.
    image = juce::ImageCache::getFromHashCode (viewHash());
    if (image.isValid())
        return Route::copy;
    return g.getClipBounds().contains (owner.getLocalBounds()) ? Route::newCopy : Route::direct;
}

juce::int64 ScaledLayer::viewHash() const
{
    return (juce::String ("ScaledLayer ") + juce::String (key) + " " + juce::String (scale) + " " + juce::String (fraction.x) + " "
            + juce::String (fraction.y) + " " + juce::String (size.x) + " " + juce::String (size.y))
        .hashCode64();
}

std::unique_ptr<juce::Graphics> ScaledLayer::beginCopy()
{
    const int width = juce::jmax (1, static_cast<int> (std::ceil (fraction.x + size.x * scale)));
    const int height = juce::jmax (1, static_cast<int> (std::ceil (fraction.y + size.y * scale)));
    image = juce::Image (format, width, height, true);
    if (sharing == Sharing::imageCache)
        juce::ImageCache::addImageToCache (image, viewHash());

    // The same mapping from the owner's coordinates to pixels as on screen, less the whole pixels.
    auto g = std::make_unique<juce::Graphics> (image);
    g->addTransform (juce::AffineTransform::scale (scale).translated (fraction.x, fraction.y));
    return g;
}

void ScaledLayer::copyTo (juce::Graphics& g) const
{
    if (scale <= 0.0f)
        return;
    // Aimed a little past the whole pixel, so that the renderer takes the transform as a whole-pixel
    // shift and copies the image instead of resampling it (it allows up to an eighth of a pixel).
    constexpr float nudge = 1.0f / 32.0f;
    g.drawImageTransformed (image, juce::AffineTransform::translation (nudge - fraction.x, nudge - fraction.y).scaled (1.0f / scale));
}

std::size_t ScaledLayer::bytes() const
{
    if (! image.isValid())
        return 0;
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    return static_cast<std::size_t> (pixels.lineStride) * static_cast<std::size_t> (pixels.height);
}
