#include "EditorArtwork.h"

#include "EditorLayout.h"

#include <algorithm>
#include <functional>
#include <system_error>
#include <thread>

namespace
{
// Files this large (the background and the knob strip) are decoded on helper threads.
constexpr int helperBytes = 256 * 1024;

// Every character the window and its controls draw, in the two typefaces they draw it in: the
// window's own texts, and what a value readout can show.
void layOutLettering()
{
    using namespace EditorLayout;
    juce::Font (versionFontHeight, juce::Font::plain).getStringWidthFloat (versionText);
    juce::String bold = juce::String (powerOnText) + " " + powerOffText + " -0123456789.,";
    for (const char* caption : rowCaptions)
        bold << " " << caption;
    juce::Font (boldTextFontHeight, juce::Font::bold).getStringWidthFloat (bold);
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
        juce::Font (EditorLayout::versionFontHeight, juce::Font::plain).getTypefacePtr(); // the typeface cache and default typeface made here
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
