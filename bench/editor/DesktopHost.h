#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace torvell::bench
{

// An editor in a window of its own on the desktop, as a host embeds it or the Standalone shows it,
// so that paints go through the window system's real repaint path instead of into an image.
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

private:
    juce::Component window;
    juce::Component& editor;
    juce::int64 eventTime = 0;
};

// Returns once the display server has executed every request sent so far (and, the first time,
// connects this process to it).
void waitForDisplayServer();

// Wall and CPU time of one phase of work on the calling thread, in milliseconds.
class PhaseClock
{
public:
    PhaseClock();
    double wallMs() const;
    double cpuMs() const;

private:
    double wallStart;
    double cpuStart;
};

} // namespace torvell::bench
