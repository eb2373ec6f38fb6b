#include "EditorDisplay.h"
#include "HostedPlugin.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace conformance
{
namespace
{

// The pixels a window shows now, read from its device context (no paint is asked for).
struct WindowPixels
{
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    static WindowPixels read (HWND window)
    {
        WindowPixels shot;
        RECT client {};
        GetClientRect (window, &client);
        shot.width = client.right - client.left;
        shot.height = client.bottom - client.top;
        if (shot.width <= 0 || shot.height <= 0)
            return shot;

        HDC screen = GetDC (window);
        HDC memory = CreateCompatibleDC (screen);
        BITMAPINFO info {};
        info.bmiHeader.biSize = sizeof (info.bmiHeader);
        info.bmiHeader.biWidth = shot.width;
        info.bmiHeader.biHeight = -shot.height; // top row first
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        HBITMAP bitmap = CreateDIBSection (screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        auto* previous = SelectObject (memory, bitmap);
        BitBlt (memory, 0, 0, shot.width, shot.height, screen, 0, 0, SRCCOPY);
        GdiFlush();
        const auto* first = static_cast<const std::uint32_t*> (bits);
        shot.pixels.assign (first, first + static_cast<std::size_t> (shot.width) * static_cast<std::size_t> (shot.height));
        SelectObject (memory, previous);
        DeleteObject (bitmap);
        DeleteDC (memory);
        ReleaseDC (window, screen);
        return shot;
    }

    // The largest difference in any colour channel; 256 for images of different sizes.
    int worstDifference (const WindowPixels& other) const
    {
        if (width != other.width || height != other.height || pixels.empty())
            return 256;
        int worst = 0;
        for (std::size_t i = 0; i < pixels.size(); ++i)
            for (int shift = 0; shift < 24; shift += 8)
                worst = std::max (worst, std::abs (static_cast<int> ((pixels[i] >> shift) & 0xff)
                                                   - static_cast<int> ((other.pixels[i] >> shift) & 0xff)));
        return worst;
    }
};

// The window follows a parameter the host moves, by itself: what it shows a moment later is what
// a repaint of the whole window, forced from outside, shows too. Wine's display gives the
// framework no vertical-blank signal, which the framework's repaints otherwise wait for.
TEST (Editor, RepaintsByItselfWhenTheHostMovesAParameter)
{
    ASSERT_TRUE (prepareDisplay());
    HostedPlugin plugin (48000.0, 256);
    plugin.setPlain ("Amp Drive", -20.0f);
    auto editor = plugin.openEditor();
    ASSERT_NE (editor, nullptr);
    auto* messages = juce::MessageManager::getInstance();
    auto* window = static_cast<HWND> (editor->getPeer()->getNativeHandle());
    const auto settle = [&] { messages->runDispatchLoopUntil (400); };
    const auto forceRepaint = [&] {
        RedrawWindow (window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        settle();
    };

    settle();
    forceRepaint();
    const auto before = WindowPixels::read (window);
    ASSERT_GT (before.width, 1000);

    plugin.setPlain ("Amp Drive", 20.0f);
    settle();
    const auto shown = WindowPixels::read (window);
    forceRepaint();
    const auto repainted = WindowPixels::read (window);

    EXPECT_GT (repainted.worstDifference (before), 64) << "the knob turned from its minimum to its maximum";
    EXPECT_LE (shown.worstDifference (repainted), 2) << "the window showed the new value before anything forced a repaint";
    editor.reset();
    messages->runDispatchLoopUntil (20);
}

} // namespace
} // namespace conformance
