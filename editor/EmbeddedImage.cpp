#include "EmbeddedImage.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
struct Twin
{
    const char* data;
    int size;
    const char* decodedAs; // the first byte-identical resource seen, whose decoding they share
};

// Each resource's twin is remembered, so later windows compare no bytes.
const char* decodedAs (const char* data, int size)
{
    static std::vector<Twin> known;
    for (const auto& k : known)
        if (k.data == data)
            return k.decodedAs;

    const char* twin = data;
    for (const auto& k : known)
        if (k.decodedAs == k.data && k.size == size && std::memcmp (k.data, data, static_cast<size_t> (size)) == 0)
        {
            twin = k.data;
            break;
        }
    known.push_back ({ data, size, twin });
    return twin;
}

// The image cache files what it decodes from memory under the address of the data.
juce::int64 cacheKey (const char* data) { return static_cast<juce::int64> (reinterpret_cast<juce::pointer_sized_int> (data)); }

struct Decoding
{
    const char* data;
    int size;
    juce::Image image;
    juce::WaitableEvent done;
};

// Holds a reference to each decoded image, which keeps it in the image cache.
class KeptImages : public juce::DeletedAtShutdown
{
public:
    ~KeptImages() override { clearSingletonInstance(); }

    std::vector<juce::Image> images;

    JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL (KeptImages)
};

JUCE_IMPLEMENT_SINGLETON (KeptImages)

juce::Image kept (const juce::Image& image)
{
    auto& images = KeptImages::getInstance()->images;
    const auto samePixels = [&image] (const juce::Image& k) { return k.getPixelData() == image.getPixelData(); };
    if (image.isValid() && std::none_of (images.begin(), images.end(), samePixels))
        images.push_back (image);
    return image;
}

std::vector<std::shared_ptr<Decoding>>& underWay()
{
    static std::vector<std::shared_ptr<Decoding>> jobs;
    return jobs;
}
} // namespace

void EmbeddedImage::prefetch (const char* data, int size)
{
    const char* twin = decodedAs (data, size);
    if (juce::ImageCache::getFromHashCode (cacheKey (twin)).isValid())
        return;
    for (const auto& job : underWay())
        if (job->data == twin)
            return;

    auto job = std::make_shared<Decoding>();
    job->data = twin;
    job->size = size;
    underWay().push_back (job);
    const auto decode = [job] {
        job->image = juce::ImageFileFormat::loadFrom (job->data, static_cast<size_t> (job->size));
        job->done.signal();
    };
    if (! juce::Thread::launch (decode))
        decode();
}

juce::Image EmbeddedImage::get (const char* data, int size)
{
    const char* twin = decodedAs (data, size);
    auto& jobs = underWay();
    for (auto job = jobs.begin(); job != jobs.end(); ++job)
        if ((*job)->data == twin)
        {
            (*job)->done.wait();
            const auto image = (*job)->image;
            juce::ImageCache::addImageToCache (image, cacheKey (twin));
            jobs.erase (job);
            return kept (image);
        }
    return kept (juce::ImageCache::getFromMemory (twin, size));
}

void EmbeddedImage::forgetDecoded()
{
    KeptImages::deleteInstance();
    juce::ImageCache::releaseUnusedImages();
}
