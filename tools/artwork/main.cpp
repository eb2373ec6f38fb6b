// Paints the 25 interface images into a folder:  artwork <output folder>
// Deterministic: running it again reproduces the committed PNGs byte for byte.
#include "EditorLayout.h"
#include "Painters.h"
#include "PngEncoder.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

namespace
{
// encodePng returns an empty block when compression fails; testing that first leaves an existing
// file untouched.
bool writePng (const juce::Image& image, const juce::File& file, PngPacking packing = PngPacking::packed)
{
    const auto png = encodePng (image, packing);
    return ! png.isEmpty() && file.replaceWithData (png.getData(), png.getSize());
}

// The name joins the kind's prefix to the parameter id, so a knob with the id ac30_drive_db gives
// knob_ac30_drive_db.png.
juce::String spriteFileName (const EditorLayout::ControlSpec& control)
{
    const char* prefix = control.kind == EditorLayout::ControlKind::knob     ? "knob_"
                         : control.kind == EditorLayout::ControlKind::toggle ? "toggle_"
                                                                             : "choice_";
    return juce::String (prefix) + control.parameterId + ".png";
}
} // namespace

// Exits with 2 for a wrong argument count, 1 when the folder or an image cannot be written, and 0
// otherwise.
int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: artwork <output folder>\n";
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    // A relative argument is resolved against the working directory; an absolute one is taken as
    // it is.
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    if (! folder.createDirectory())
    {
        std::cerr << "cannot create " << folder.getFullPathName() << "\n";
        return 1;
    }

    const auto parameters = readParameterFacts();
    // The && chain stops at the first failure, so later pictures are not even painted.
    bool ok = writePng (paintBackground (parameters), folder.getChildFile ("background_onepage.png"))
              && writePng (paintTopBar(), folder.getChildFile ("top_bar.png"))
              && writePng (paintLogo(), folder.getChildFile ("topbar_logo.png"));

    // Painted once before the loop, since every knob's file receives the same strip.
    const auto knob = paintKnobStrip();
    for (const auto& control : EditorLayout::controls)
    {
        const auto file = folder.getChildFile (spriteFileName (control));
        switch (control.kind)
        {
            // Testing ok first keeps an earlier failure: the loop runs on, but nothing more is
            // painted or written.
            case EditorLayout::ControlKind::knob: ok = ok && writePng (knob, file, PngPacking::stored); break;
            case EditorLayout::ControlKind::toggle: ok = ok && writePng (paintToggleStrip (control.caption), file); break;
            case EditorLayout::ControlKind::choice:
                // The lookup uses at, which throws for an unknown key, so each choice control's id
                // must equal a port symbol in the map.
                ok = ok && writePng (paintChoiceStrip (control.caption, parameters.at (control.parameterId).choices, control.frameSize), file);
                break;
        }
    }

    if (! ok)
        std::cerr << "writing the images into " << folder.getFullPathName() << " failed\n";
    return ok ? 0 : 1;
}
