#include "EditorLayout.h"
#include "Painters.h"

#include <algorithm>

namespace
{
// The knob turned well up, as a player sets the amplifier's drive.
constexpr int iconKnobFrame = 75;
// Edge of the piece of panel around the knob that the icon shows, in design pixels.
constexpr int iconPanelEdge = 150;

const EditorLayout::ControlSpec& driveKnob()
{
    return *std::find_if (EditorLayout::controls.begin(), EditorLayout::controls.end(),
                          [] (const auto& c) { return juce::String (c.parameterId) == "ac30_drive_db"; });
}
} // namespace

juce::Image paintIcon (const juce::Image& background, const juce::Image& knobStrip, int edge)
{
    // The panel and the drive knob as the editor shows them, cut square around the knob.
    const auto& knob = driveKnob();
    const auto centreX = juce::roundToInt (EditorLayout::cellCentreX (knob));
    const auto centreY = juce::roundToInt (EditorLayout::cellCentreY (knob));
    juce::Image panel (juce::Image::ARGB, iconPanelEdge, iconPanelEdge, true, juce::SoftwareImageType());
    {
        juce::Graphics g (panel);
        const auto left = centreX - iconPanelEdge / 2;
        const auto top = centreY - iconPanelEdge / 2;
        g.drawImageAt (background, -left, -top);
        const auto frame = knobStrip.getClippedImage ({ 0, iconKnobFrame * knob.frameSize, knob.frameSize, knob.frameSize });
        g.drawImageAt (frame, centreX - knob.frameSize / 2 - left, centreY - knob.frameSize / 2 - top);
    }

    // Scaled to the icon's size inside rounded corners, as desktop icons are drawn.
    juce::Image icon (juce::Image::ARGB, edge, edge, true, juce::SoftwareImageType());
    juce::Graphics g (icon);
    juce::Path corners;
    corners.addRoundedRectangle (0.0f, 0.0f, static_cast<float> (edge), static_cast<float> (edge), static_cast<float> (edge) * 0.16f);
    g.reduceClipRegion (corners);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.drawImage (panel, { 0.0f, 0.0f, static_cast<float> (edge), static_cast<float> (edge) });
    return icon;
}
