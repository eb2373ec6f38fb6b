// The display server calls need the window system's own declarations, which the framework's
// header only exposes when asked before its first inclusion.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "DesktopHost.h"

namespace torvell::desktop
{

namespace
{
#if JUCE_LINUX
// A JUCE application ignores asynchronous protocol errors; a benchmark or test program is no JUCE
// application, and Xlib's default handler would end it over window-manager atoms a bare server lacks.
int ignoreXError (::Display*, ::XErrorEvent*) { return 0; }
#endif
} // namespace

DesktopHost::DesktopHost (juce::Component& content) : editor (content)
{
#if JUCE_LINUX
    juce::X11Symbols::getInstance()->xSetErrorHandler (ignoreXError);
#endif
    window.setOpaque (true);
    window.setSize (content.getWidth(), content.getHeight());
    window.addAndMakeVisible (content);
    window.addToDesktop (0);
    window.setTopLeftPosition (40, 40);
    window.setVisible (true);
}

DesktopHost::~DesktopHost()
{
    window.removeFromDesktop();
    window.removeChildComponent (&editor);
}

void DesktopHost::flushToScreen()
{
    auto* peer = window.getPeer();
    if (peer == nullptr)
        return;
    // A window that follows its editor's size, as a host's does.
    if (window.getBounds().getWidth() != editor.getWidth() || window.getHeight() != editor.getHeight())
        window.setSize (editor.getWidth(), editor.getHeight());

    peer->performAnyPendingRepaintsNow();
#if JUCE_LINUX
    // Waiting for the server's reply means it has executed the image transfer; shared-memory
    // transfers then also report their completion, which frees the window for the next paint.
    auto* windowSystem = juce::XWindowSystem::getInstance();
    juce::X11Symbols::getInstance()->xSync (windowSystem->getDisplay(), False);
    windowSystem->processPendingPaintsForWindow (reinterpret_cast<::Window> (peer->getNativeHandle()));
#endif
}

void waitForDisplayServer()
{
#if JUCE_LINUX
    auto* windowSystem = juce::XWindowSystem::getInstance();
    juce::X11Symbols::getInstance()->xSync (windowSystem->getDisplay(), False);
#endif
}

void DesktopHost::pointer (juce::Point<float> where, bool buttonDown)
{
    auto* peer = window.getPeer();
    if (peer == nullptr)
        return;
    // Event times must advance, or the framework takes a press for a double-click.
    eventTime += 500;
    const auto modifiers = buttonDown ? juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier) : juce::ModifierKeys();
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, where, modifiers,
                            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                            juce::Time::currentTimeMillis() + eventTime);
}

} // namespace torvell::desktop
