/*
 * Backs a juce::Image with pixels that are inflated from an indexed PNG on first access. Each
 * segment has an atomic state that moves from pending to claimed to decoded; whoever wins the step
 * to claimed decodes it, whether the reading thread or the optional helper. Readers come through
 * initialiseBitmapData, which has ensureRows decode or wait for the segments under the rectangle
 * before it hands out a pointer. The helper works from the last segment upwards and signals a
 * single event when it has finished its whole pass.
 */
#include "OnDemandPixels.h"

#include "BitmapDataView.h"

#include <cstring>
#include <system_error>

namespace
{
// Writes decoded rows into the buffer as the framework's PNG reader would: premultiplied ARGB,
// or RGB.
class PixelWriter : public IndexedPng::RowSink
{
public:
    PixelWriter (std::uint8_t* buffer, int lineStride, int width, bool alpha)
        : pixels (buffer), stride (static_cast<std::size_t> (lineStride)), count (width), withAlpha (alpha)
    {
    }

    void row (int y, const std::uint8_t* colour) override
    {
        auto* line = pixels + static_cast<std::size_t> (y) * stride;
        if (withAlpha)
        {
            auto* out = reinterpret_cast<juce::PixelARGB*> (line);
            for (int x = 0; x < count; ++x, colour += 4)
            {
                // Straight colour is stored first and then scaled by its alpha: red 200 at alpha
                // 128 becomes 100.
                out[x].setARGB (colour[3], colour[0], colour[1], colour[2]);
                out[x].premultiply();
            }
        }
        else
        {
            auto* out = reinterpret_cast<juce::PixelRGB*> (line);
            for (int x = 0; x < count; ++x, colour += 3)
                out[x].setARGB (0, colour[0], colour[1], colour[2]);
        }
    }

private:
    std::uint8_t* pixels;
    std::size_t stride;
    int count;
    bool withAlpha;
};

// row casts raw bytes to these types and steps by their size, which must match the pixelStride of
// 3 or 4.
static_assert (sizeof (juce::PixelRGB) == 3 && sizeof (juce::PixelARGB) == 4, "pixels packed as in a software image");

OnDemandPixels* onDemand (const juce::Image& image) { return dynamic_cast<OnDemandPixels*> (image.getPixelData()); }
} // namespace

// The base class reads png before it is moved into file. The strides must stay declared ahead of
// pixels, as members are initialised in declaration order and the buffer size depends on
// lineStride.
OnDemandPixels::OnDemandPixels (IndexedPng png)
    : juce::ImagePixelData (png.hasAlpha() ? juce::Image::ARGB : juce::Image::RGB, png.width(), png.height()),
      file (std::move (png)),
      pixelStride (file.hasAlpha() ? 4 : 3),
      lineStride ((pixelStride * width + 3) & ~3),
      pixels (new std::uint8_t[static_cast<std::size_t> (lineStride) * static_cast<std::size_t> (height)]),
      states (new std::atomic<std::uint8_t>[file.segments().size()])
{
    // Relaxed order is enough, as no other thread can see the object yet.
    for (std::size_t s = 0; s < file.segments().size(); ++s)
        states[s].store (pending, std::memory_order_relaxed);
}

juce::Image OnDemandPixels::create (IndexedPng png)
{
    if (png.segments().empty())
        return {};
    // The image takes a counted reference, and the last one to go deletes the pixels.
    return juce::Image (*new OnDemandPixels (std::move (png)));
}

void OnDemandPixels::decodeInBackground (const juce::Image& image)
{
    auto* self = onDemand (image);
    if (self == nullptr || self->helperDone != nullptr)
        return;

    // The helper holds no reference: the pixels' destructor joins it instead, so the pixels are
    // never freed on the helper, and no helper outlives them (or the module that runs its code).
    auto done = std::make_shared<juce::WaitableEvent> (true);
    // Set before the thread starts. It stays set after the helper ends, so a second call does
    // nothing.
    self->helperDone = done;
    try
    {
        self->helper = std::thread ([self, done] {
            for (auto s = self->file.segments().size(); s-- > 0;)
            {
                auto expected = static_cast<std::uint8_t> (pending);
                // If the reader has already claimed the segment the exchange fails and the helper
                // moves on to the next.
                if (self->states[s].compare_exchange_strong (expected, claimed, std::memory_order_acquire))
                    self->decodeSegment (s);
            }
            done->signal();
        });
    }
    catch (const std::system_error&)
    {
        self->helperDone = nullptr; // no thread to be had: the message thread decodes it all as read
    }
}

OnDemandPixels::~OnDemandPixels()
{
    // Must finish before the members are destroyed, since the helper writes to pixels and states.
    if (helper.joinable())
        helper.join();
}

bool OnDemandPixels::decodeAll (const juce::Image& image)
{
    auto* self = onDemand (image);
    if (self == nullptr)
        return image.isValid();
    self->ensureRows (0, self->height);
    return ! self->damaged.load();
}

std::size_t OnDemandPixels::decodedBytes (const juce::Image& image)
{
    const auto* self = onDemand (image);
    if (self == nullptr)
        return 0;
    std::size_t rows = 0;
    // A segment still being decoded is not counted.
    for (std::size_t s = 0; s < self->file.segments().size(); ++s)
        if (self->states[s].load (std::memory_order_acquire) == decoded)
            rows += static_cast<std::size_t> (self->file.segments()[s].endRow - self->file.segments()[s].firstRow);
    return rows * static_cast<std::size_t> (self->lineStride);
}

void OnDemandPixels::ensureRows (int firstRow, int endRow)
{
    // Clamped so that a rectangle partly or wholly outside the image asks only for rows that
    // exist.
    firstRow = juce::jlimit (0, height, firstRow);
    endRow = juce::jlimit (firstRow, height, endRow);
    if (firstRow == endRow)
        return;
    const auto last = file.segmentOfRow (endRow - 1);
    for (auto s = file.segmentOfRow (firstRow); s <= last; ++s)
    {
        // If the helper claims the segment between the load and the exchange, the failed exchange
        // writes the new value into state, and the second branch then waits for it.
        auto state = states[s].load (std::memory_order_acquire);
        if (state == pending && states[s].compare_exchange_strong (state, claimed, std::memory_order_acquire))
            decodeSegment (s);
        else if (state == claimed) // by the helper
            waitForHelper();
    }
}

void OnDemandPixels::decodeSegment (std::size_t index)
{
    PixelWriter writer (pixels.get(), lineStride, width, file.hasAlpha());
    if (! file.inflateSegment (index, writer))
    {
        // Refused data shows as nothing rather than as garbage.
        const auto& segment = file.segments()[index];
        std::memset (pixels.get() + static_cast<std::size_t> (segment.firstRow) * static_cast<std::size_t> (lineStride), 0,
                     static_cast<std::size_t> (segment.endRow - segment.firstRow) * static_cast<std::size_t> (lineStride));
        damaged.store (true);
    }
    // Marked decoded even after a failure, so nobody tries again or waits on it. The release pairs
    // with the acquire loads: a thread that sees decoded also sees the pixels.
    states[index].store (decoded, std::memory_order_release);
}

void OnDemandPixels::waitForHelper()
{
    // Waits for the helper's whole pass, not just one segment. The event is manual-reset, so later
    // waits return at once.
    if (helperDone != nullptr)
        helperDone->wait();
}

void OnDemandPixels::initialiseBitmapData (juce::Image::BitmapData& bitmap, int x, int y, juce::Image::BitmapData::ReadWriteMode mode)
{
    // The BitmapData knows the size of the rectangle asked for before it asks for its pixels.
    ensureRows (y, y + juce::jmax (1, bitmap.height));
    pointBitmapDataAt (bitmap, pixels.get(), x, y, pixelStride, lineStride, height, pixelFormat);
    if (mode != juce::Image::BitmapData::readOnly)
        sendDataChangeMessage();
}

std::unique_ptr<juce::LowLevelGraphicsContext> OnDemandPixels::createLowLevelContext()
{
    // Everything is decoded before drawing starts; a segment decoded later would overwrite what
    // had been drawn.
    ensureRows (0, height);
    sendDataChangeMessage();
    return std::make_unique<juce::LowLevelGraphicsSoftwareRenderer> (juce::Image (*this));
}

juce::ImagePixelData::Ptr OnDemandPixels::clone()
{
    ensureRows (0, height);
    auto copy = juce::SoftwareImageType().create (pixelFormat, width, height, false);
    juce::Image target (copy);
    const juce::Image::BitmapData out (target, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < height; ++y)
        std::memcpy (out.getLinePointer (y), pixels.get() + static_cast<std::size_t> (y) * static_cast<std::size_t> (lineStride),
                     static_cast<std::size_t> (width) * static_cast<std::size_t> (pixelStride));
    return copy;
}

std::unique_ptr<juce::ImageType> OnDemandPixels::createType() const { return std::make_unique<juce::SoftwareImageType>(); }
