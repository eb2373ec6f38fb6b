#include "LetteringGlyphs.h"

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

// Every character the window and its controls draw, in the two typefaces they draw it in.
void layOutLettering()
{
    juce::Font (13.0f, juce::Font::plain).getStringWidthFloat ("VST 1.1");
    juce::Font (14.0f, juce::Font::bold).getStringWidthFloat ("BOOSTER AMP EQ SPEAKER POWER ON OFF -0123456789.,");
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
    juce::Font (13.0f, juce::Font::plain).getTypefacePtr();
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
