/*
 * Labels and paints the window's text buttons. A plain button shows its own text, while a power
 * switch latches and shows its state in words. Label, fill and outline all read the base button's
 * toggle state at paint time, so no second copy can fall out of step.
 */
#include "EditorLayout.h"
#include "EditorPalette.h"
#include "OskaroPluginEditor.h"

using HeaderButton = OskaroPluginEditor::HeaderButton;

HeaderButton::HeaderButton (const juce::String& buttonText, bool isPowerSwitch)
    : juce::Button (buttonText), powerSwitch (isPowerSwitch)
{
    setClickingTogglesState (powerSwitch);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

HeaderButton::~HeaderButton() = default;

juce::String HeaderButton::displayedText() const
{
    if (powerSwitch)
        return getToggleState() ? EditorLayout::powerOnText : EditorLayout::powerOffText;
    return getButtonText();
}

juce::Colour HeaderButton::fillColour (bool isHighlighted, bool isDown) const
{
    // Both shades can apply in turn: the red channel of a switched-on fill goes from 110 to 128
    // when highlighted, then to 106 when also pressed.
    auto colour = juce::Colour (powerSwitch && getToggleState() ? EditorPalette::activeColour : EditorPalette::panelColour);
    // brighter (0.15) takes each channel to 255 - (255 - c) / 1.15, darker (0.2) to c / 1.2, truncated.
    if (isHighlighted)
        colour = colour.brighter (0.15f);
    if (isDown)
        colour = colour.darker (0.2f);
    return colour;
}

void HeaderButton::paintButton (juce::Graphics& g, bool isHighlighted, bool isDown)
{
    // The one-pixel inset leaves room for the outline, which reaches 0.6 beyond the rectangle's
    // edge. A button under two pixels wide or high gets a zero size, not a negative one.
    const auto area = juce::Rectangle<float> (1.0f, 1.0f, juce::jmax (0.0f, static_cast<float> (getWidth()) - 2.0f),
                                              juce::jmax (0.0f, static_cast<float> (getHeight()) - 2.0f));
    const bool poweredOn = powerSwitch && getToggleState();

    g.setColour (fillColour (isHighlighted, isDown));
    g.fillRoundedRectangle (area, 5.0f);
    g.setColour (juce::Colour (EditorPalette::accentColour).withAlpha (static_cast<juce::uint8> (poweredOn || isHighlighted ? 242 : 153)));
    g.drawRoundedRectangle (area, 5.0f, 1.2f);

    g.setColour (juce::Colour (EditorPalette::textColour));
    g.setFont (juce::Font (EditorLayout::boldTextFontHeight, juce::Font::bold));
    g.drawText (displayedText(), getLocalBounds(), juce::Justification::centred, false);
}
