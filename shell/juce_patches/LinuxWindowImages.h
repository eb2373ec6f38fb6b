// Compiled into the framework's X11 windowing code (inside its namespace) by the build's patch of
// that file; see cmake/TorvellJucePatches.cmake.
//
// The image a window paints into before the display server copies it to the screen lives in
// memory shared with the server. The framework makes a fresh one for every new window and for
// every size a growing window reaches, and each page of fresh shared memory is then faulted in
// and cleared by this process and mapped again by the server: on a virtual machine, most of a
// later window's first paint and of each step of a corner drag that enlarges the window.
// Here an image has twice the width and height asked for, so that a window can grow to twice its
// size before it needs another (and then twice again in the direction that ran out): only the rows and columns in use are ever made resident (about
// twice the memory of a packed image, as each row then starts on a page of its own). And the image
// of a window that closes (or sits idle, when the framework would free it) is kept for the next
// window that fits in it. One image is kept, the larger, until the framework shuts down.
// Message thread only.
class TorvellWindowImages : public DeletedAtShutdown
{
public:
    ~TorvellWindowImages() override { clearSingletonInstance(); }

    // An image of at least width x height for a window whose present image (if any) is too small.
    static Image take (bool semiTransparent, bool argb, int width, int height, const Image& tooSmall)
    {
        auto& kept = getInstance()->spare;
        if (kept.isValid() && isOfKeptKind (semiTransparent, argb) && kept.getWidth() >= width && kept.getHeight() >= height)
            return std::exchange (kept, Image());

        // Twice what is needed in each direction that has run out, the present size in the other.
        const auto room = [] (int needed, int present) { return needed > present ? 2 * needed : present; };
        return XWindowSystem::getInstance()->createImage (semiTransparent, room (width, tooSmall.getWidth()),
                                                          room (height, tooSmall.getHeight()), argb);
    }

    // Keeps a window's image, if it is larger than the one kept already.
    static void park (Image image, bool semiTransparent, bool argb)
    {
        auto* instance = getInstanceWithoutCreating();
        if (instance == nullptr || ! image.isValid())
            return;
        auto& kept = instance->spare;
        if (kept.isValid() && kept.getWidth() * kept.getHeight() >= image.getWidth() * image.getHeight())
            return;
        kept = std::move (image);
        instance->semiTransparentKept = semiTransparent;
        instance->argbKept = argb;
    }

    JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL (TorvellWindowImages)

private:
    static bool isOfKeptKind (bool semiTransparent, bool argb)
    {
        const auto* instance = getInstanceWithoutCreating();
        return instance->semiTransparentKept == semiTransparent && instance->argbKept == argb;
    }

    Image spare;
    bool semiTransparentKept = false;
    bool argbKept = false;
};

JUCE_IMPLEMENT_SINGLETON (TorvellWindowImages)
