// Google Test first: the window system's headers define None, which it uses as a name.
#include <gtest/gtest.h>

// The window system's declarations, which the framework's header only exposes when asked before
// its first inclusion: the test reads the window's pixels back from the display server.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "DesktopHost.h"
#include "OskaroPluginEditor.h"
#include "PluginProcessor.h"

#include <cstdlib>
#include <memory>

// What a window on the desktop shows, read back from the display server, is what the editor
// paints: a window whose image must grow as its corner is dragged, a later window, and the same
// window dragged back down, each once the drag has settled. The window's image is not cleared before an opaque window
// paints, so anything left unpainted would show stale pixels here.
namespace
{
// The editor on the desktop (DesktopHost), dragged by its corner and read back from the server.
class DesktopWindow
{
public:
    explicit DesktopWindow (OskaroPluginEditor& content) : editor (content), host (content) {}

    void flush() { host.flushToScreen(); }

    // Drags the corner in steps to the given width at the design's shape, then lets the drag settle.
    void dragTo (int width)
    {
        const int step = width > editor.getWidth() ? 24 : -24;
        for (int w = editor.getWidth() + step; step > 0 ? w < width : w > width; w += step)
        {
            editor.setSize (w, heightFor (w));
            flush();
        }
        editor.setSize (width, heightFor (width));
        flush();
        for (int tick = 0; tick < SizeSettling::settleTicks || editor.isRefiningAfterDrag(); ++tick)
        {
            editor.timerCallback();
            flush();
        }
    }

    // The window's pixels as the server holds them (the window follows the editor's size).
    juce::Image shown()
    {
        flush();
        auto* display = juce::XWindowSystem::getInstance()->getDisplay();
        const auto handle = reinterpret_cast<::Window> (host.peer()->getNativeHandle());
        auto* xImage = juce::X11Symbols::getInstance()->xGetImage (display, handle, 0, 0, static_cast<unsigned int> (editor.getWidth()),
                                                                   static_cast<unsigned int> (editor.getHeight()), AllPlanes, ZPixmap);
        if (xImage == nullptr)
            return {};
        juce::Image image (juce::Image::RGB, editor.getWidth(), editor.getHeight(), false);
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto pixel = static_cast<juce::uint32> (xImage->f.get_pixel (xImage, x, y));
                image.setPixelAt (x, y, juce::Colour (static_cast<juce::uint8> (pixel >> 16), static_cast<juce::uint8> (pixel >> 8),
                                                      static_cast<juce::uint8> (pixel)));
            }
        juce::X11Symbols::getInstance()->xDestroyImage (xImage);
        return image;
    }

    static int heightFor (int width) { return juce::roundToInt (width * 812.0 / 1424.0); }

private:
    OskaroPluginEditor& editor;
    torvell::desktop::DesktopHost host;
};

// The largest difference in any colour channel between the window and the editor painted on its
// own into an image. The framework's resize grip in the bottom-right corner is left out: the
// framework draws its anti-aliased lines a little differently when only part of the window is
// repainted (a band after a drag, or any partial repaint a host asks for) than in a whole paint.
int worstDifference (const juce::Image& shown, OskaroPluginEditor& editor)
{
    const auto painted = editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
    if (shown.getBounds() != painted.getBounds())
        return 256;
    constexpr int grip = 18;
    const auto gripArea = painted.getBounds().removeFromBottom (grip).removeFromRight (grip);
    int worst = 0;
    for (int y = 0; y < shown.getHeight(); ++y)
        for (int x = 0; x < shown.getWidth(); ++x)
        {
            if (gripArea.contains (x, y))
                continue;
            const auto a = shown.getPixelAt (x, y);
            const auto b = painted.getPixelAt (x, y);
            worst = juce::jmax (worst, std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                                std::abs (a.getBlue() - b.getBlue()));
        }
    return worst;
}

std::unique_ptr<OskaroPluginEditor> openEditor (OskaroAC30SIMTelvaneAudioProcessor& processor, int width)
{
    std::unique_ptr<OskaroPluginEditor> editor (dynamic_cast<OskaroPluginEditor*> (processor.createEditor()));
    if (editor != nullptr)
        editor->setSize (width, DesktopWindow::heightFor (width));
    return editor;
}

TEST (DesktopWindow, ShowsWhatTheEditorPaintsAsItGrowsReopensAndShrinks)
{
    OskaroAC30SIMTelvaneAudioProcessor processor;
    // At the design's own scales, the tolerance of the reference screenshots: the window and the
    // image are painted apart. At another scale the copies of the artwork made for a scale and a
    // direct draw differ by up to about 20 levels where resampled pixels meet, and which of the two
    // the window and the image use depends on the paints before; unpainted or stale pixels would
    // differ by far more.
    constexpr int tolerance = 2;
    constexpr int otherScaleTolerance = 24;
    {
        auto editor = openEditor (processor, 712);
        ASSERT_NE (editor, nullptr);
        DesktopWindow window (*editor);
        EXPECT_LE (worstDifference (window.shown(), *editor), tolerance) << "a first window at the smallest size";
        window.dragTo (1424);
        EXPECT_LE (worstDifference (window.shown(), *editor), tolerance) << "dragged to the design size";
        window.dragTo (1560); // a scale that is not one of the design's
        EXPECT_LE (worstDifference (window.shown(), *editor), otherScaleTolerance) << "dragged to a scale not the design's";
    }
    processor.getParameterTree().getParameter ("ac30_drive_db")->setValueNotifyingHost (0.9f);

    auto editor = openEditor (processor, 1068);
    ASSERT_NE (editor, nullptr);
    DesktopWindow window (*editor);
    EXPECT_LE (worstDifference (window.shown(), *editor), tolerance) << "a later window";
    window.dragTo (712);
    EXPECT_LE (worstDifference (window.shown(), *editor), tolerance) << "dragged to the smallest size";
}
} // namespace
