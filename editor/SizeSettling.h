#pragma once

// Tells a window whose corner is being dragged from one whose size has settled. A size change that
// comes within a few timer ticks of the one before belongs to a drag: until the size has held for
// that long, the window paints quick drafts (each step of a drag is a new scale, and resampling
// the artwork properly for every one of them is too slow to follow the pointer), then repaints
// properly once.
class SizeSettling
{
public:
    // At 25 ms per tick, 100 ms without a change ends a drag.
    static constexpr int settleTicks = 4;

    virtual ~SizeSettling() = default;

    bool isSizeChanging() const noexcept { return changing; }

    // From resized(). A window not yet painted is being laid out, not dragged.
    void sizeChanged() noexcept;

    // From the first paint on.
    void markPainted() noexcept { painted = true; }

    // From each timer tick. True on the tick at which a drag has ended: time to repaint properly.
    bool settleTick() noexcept;

private:
    bool changing = false;
    bool painted = false;
    int ticksSinceChange = settleTicks;
};
