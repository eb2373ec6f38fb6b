/*
 * Turns embedded PNG bytes into images and keeps one image per distinct content. A request first
 * maps its data pointer to the earliest resource with the same bytes, then looks that pointer up
 * among the kept images and decodes only if it is absent. The pointer map outlives forgetDecoded,
 * while the images do not.
 */
#include "EmbeddedImage.h"

#include "IndexedPng.h"
#include "OnDemandPixels.h"

#include <cstring>
#include <vector>

namespace
{
struct Twin
{
    const char* data;
    int size;
    const char* decodedAs; // the first byte-identical resource seen, whose image they share
};

// Each resource's twin is remembered, so later windows compare no bytes.
const char* decodedAs (const char* data, int size)
{
    static std::vector<Twin> known;
    for (const auto& k : known)
        if (k.data == data)
            return k.decodedAs;

    const char* twin = data;
    // Only entries that stand for themselves are compared: if B already maps to A, an identical C
    // is checked against A and never against B.
    for (const auto& k : known)
        if (k.decodedAs == k.data && k.size == size && std::memcmp (k.data, data, static_cast<size_t> (size)) == 0)
        {
            twin = k.data;
            break;
        }
    known.push_back ({ data, size, twin });
    return twin;
}

struct KeptImage
{
    const char* data;
    juce::Image image;
};

// The image of each distinct resource, with all that is decoded of it.
class KeptImages : public juce::DeletedAtShutdown
{
public:
    // Clears the singleton pointer, so a later getInstance() makes a new object rather than
    // returning the deleted one.
    ~KeptImages() override { clearSingletonInstance(); }

    std::vector<KeptImage> images;

    JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL (KeptImages)
};

JUCE_IMPLEMENT_SINGLETON (KeptImages)
} // namespace

juce::Image EmbeddedImage::decode (const char* data, int size)
{
    if (data == nullptr || size <= 0)
        return {};
    IndexedPng png;
    switch (png.read (reinterpret_cast<const std::uint8_t*> (data), static_cast<std::size_t> (size)))
    {
        case IndexedPng::Verdict::indexed: return OnDemandPixels::create (std::move (png));
        case IndexedPng::Verdict::plain: return juce::ImageFileFormat::loadFrom (data, static_cast<size_t> (size));
        case IndexedPng::Verdict::refused: break;
    }
    return {};
}

juce::Image EmbeddedImage::get (const char* data, int size)
{
    const char* twin = decodedAs (data, size);
    auto& images = KeptImages::getInstance()->images;
    for (const auto& kept : images)
        if (kept.data == twin)
            return kept.image;

    // The twin has the same size as data, so size fits either. A failed decode is kept too, as an
    // invalid image, and is not tried again.
    const auto image = decode (twin, size);
    images.push_back ({ twin, image });
    return image;
}

void EmbeddedImage::decodeArea (const juce::Image& image, juce::Rectangle<int> area)
{
    // Clipping keeps the pixel access inside the image; an invalid image has empty bounds and is
    // left alone.
    area = area.getIntersection (image.getBounds());
    if (! area.isEmpty())
        const juce::Image::BitmapData pixels (image, area.getX(), area.getY(), area.getWidth(), area.getHeight()); // reading decodes
}

void EmbeddedImage::prefetch (const char* data, int size) { OnDemandPixels::decodeInBackground (get (data, size)); }

std::size_t EmbeddedImage::decodedBytes()
{
    std::size_t total = 0;
    for (const auto& kept : KeptImages::getInstance()->images)
    {
        if (! kept.image.isValid())
            continue;
        // This test must come before the BitmapData below, because opening an on-demand image for
        // reading would decode it and inflate the figure being measured.
        if (dynamic_cast<OnDemandPixels*> (kept.image.getPixelData()) != nullptr)
        {
            total += OnDemandPixels::decodedBytes (kept.image);
            continue;
        }
        const juce::Image::BitmapData pixels (kept.image, juce::Image::BitmapData::readOnly);
        total += static_cast<std::size_t> (pixels.lineStride) * static_cast<std::size_t> (pixels.height);
    }
    return total;
}

// Images are reference counted, so one still held elsewhere stays usable after this.
void EmbeddedImage::forgetDecoded() { KeptImages::deleteInstance(); }
