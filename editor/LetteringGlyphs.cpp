#include "LetteringGlyphs.h"

#include "EditorLayout.h"

#include <juce_graphics/juce_graphics.h>

namespace
{
struct Preparation
{
    juce::WaitableEvent done { true };
    bool started = false;
};

Preparation& preparation()
{
    static Preparation p;
    return p;
}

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
} // namespace

void LetteringGlyphs::prepareInBackground()
{
    auto& p = preparation();
    if (p.started)
        return;
    p.started = true;

    // The typeface cache and the default typeface are made here first: the controls being built
    // meanwhile ask for the default typeface, and must find it made.
    juce::Font (EditorLayout::versionFontHeight, juce::Font::plain).getTypefacePtr();
    const auto prepare = [] {
        layOutLettering();
        preparation().done.signal();
    };
    if (! juce::Thread::launch (prepare))
        prepare();
}

void LetteringGlyphs::waitUntilPrepared()
{
    auto& p = preparation();
    if (p.started)
        p.done.wait();
}
