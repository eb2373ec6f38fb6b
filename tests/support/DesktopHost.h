#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace torvell::desktop
{

// An editor in a window of its own on the desktop, as a host embeds it or the Standalone shows it,
// so that paints go through the window system's real repaint path instead of into an image.
// Shared by the editor benchmarks and the editor tests.
class DesktopHost
{
public:
    explicit DesktopHost (juce::Component& content);
    ~DesktopHost();

    // Paints every region waiting for a repaint and returns once the display server has put the
    // pixels into the window.
    void flushToScreen();

    // The pointer as the window system reports it, in window coordinates.
    void pointer (juce::Point<float> where, bool buttonDown);

    // The window's peer on the desktop (its native handle is the X window).
    juce::ComponentPeer* peer() const { return window.getPeer(); }

private:
    juce::Component window;
    juce::Component& editor;
    juce::int64 eventTime = 0;
};

// Returns once the display server has executed every request sent so far (and, the first time,
// connects this process to it).
void waitForDisplayServer();

} // namespace torvell::desktop
