#include "EditorArtwork.h"

#include <algorithm>
#include <functional>
#include <system_error>
#include <thread>

namespace
{
// Files this large (the background and the knob strip) are decoded on helper threads.
constexpr int helperBytes = 256 * 1024;

// Every character the window and its controls draw, in the two typefaces they draw it in.
void layOutLettering()
{
    juce::Font (13.0f, juce::Font::plain).getStringWidthFloat ("VST 1.1");
    juce::Font (14.0f, juce::Font::bold).getStringWidthFloat ("BOOSTER AMP EQ SPEAKER POWER ON OFF -0123456789.,");
}

bool cached (EditorArtwork::Resource resource)
{
    return juce::ImageCache::getFromHashCode (static_cast<juce::int64> (reinterpret_cast<juce::pointer_sized_int> (resource.data))).isValid();
}
} // namespace

juce::Image EditorArtwork::image (Resource resource)
{
    return resource.data != nullptr && resource.size > 0 ? juce::ImageCache::getFromMemory (resource.data, resource.size) : juce::Image();
}

void EditorArtwork::prepare (const std::vector<Resource>& resources)
{
    std::vector<std::function<void()>> helperWork;
    static bool letteringLaidOut = false;
    if (! std::exchange (letteringLaidOut, true))
    {
        juce::Font (13.0f, juce::Font::plain).getTypefacePtr(); // the typeface cache and default typeface made here
        helperWork.emplace_back (layOutLettering);
    }
    std::vector<const char*> large; // each distinct file once: the nine knobs name one
    for (const auto& resource : resources)
        if (resource.size >= helperBytes && ! cached (resource) && std::find (large.begin(), large.end(), resource.data) == large.end())
        {
            large.push_back (resource.data);
            helperWork.emplace_back ([resource] { image (resource); });
        }

    std::vector<std::thread> helpers;
    for (auto& work : helperWork)
    {
        try
        {
            helpers.emplace_back (work);
        }
        catch (const std::system_error&)
        {
            work(); // no thread to be had: done here
        }
    }
    for (const auto& resource : resources)
        if (resource.size < helperBytes)
            image (resource);
    for (auto& helper : helpers)
        helper.join();
}
