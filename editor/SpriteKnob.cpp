/*
 * Shows a rotary slider as one frame of a film strip, with a value readout on top while the mouse
 * is over it or dragging. A double click opens a modal dialog, and the typed text is parsed and
 * clamped to the slider's range before it becomes the value. The dialog stays open after the call
 * that created it returns, so its result arrives in a callback, and dialogOpen allows one dialog
 * per knob at a time.
 */
#include "EditorLayout.h"
#include "EditorPalette.h"
#include "OskaroPluginEditor.h"
#include "TypedValue.h"

#include <cmath>

using SpriteKnob = OskaroPluginEditor::SpriteKnob;

SpriteKnob::SpriteKnob (juce::Image spriteImage) : strip (FilmStrip::knob (std::move (spriteImage)))
{
    setSliderStyle (juce::Slider::RotaryVerticalDrag);
    setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    // With velocity mode off, a drag of 220 pixels covers the whole range.
    setMouseDragSensitivity (220);
    setVelocityBasedMode (false);
    setScrollWheelEnabled (true);
    setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
}

SpriteKnob::~SpriteKnob() = default;

void SpriteKnob::mouseEnter (const juce::MouseEvent& e)
{
    juce::Slider::mouseEnter (e);
    // paint shows the readout only under the mouse, so entering needs a repaint to add it and
    // leaving needs one to remove it.
    repaint();
}

void SpriteKnob::mouseExit (const juce::MouseEvent& e)
{
    juce::Slider::mouseExit (e);
    repaint();
}

int SpriteKnob::currentFrame()
{
    // The slider's own mapping is used, so the frames follow the knob's travel even if its range
    // is skewed.
    const double position = juce::jlimit (0.0, 1.0, valueToProportionOfLength (getValue()));
    // nearbyint keeps the default rounding mode, so a value exactly between two frames goes to the even one.
    constexpr int lastFrame = EditorLayout::knobFrameCount - 1;
    // With 128 frames, for example, position 0.5 gives 63.5 and so frame 64.
    const auto frame = static_cast<int> (std::nearbyint (position * static_cast<double> (lastFrame)));
    return juce::jlimit (0, lastFrame, frame);
}

void SpriteKnob::paint (juce::Graphics& g)
{
    if (! strip.isValid())
        return;

    const int frame = currentFrame();
    frameLayer.draw (g, *this, frame, [this, frame] (juce::Graphics& layer) { strip.draw (layer, getLocalBounds(), frame); });

    if (! (isMouseOverOrDragging()))
        return;

    // An 84 by 22 box centred across the knob at 82% of its height: on a 100 by 100 knob it spans
    // x 8 to 92 and y 71 to 93.
    const juce::Rectangle<float> readout (static_cast<float> (getWidth()) * 0.5f - 42.0f,
                                          static_cast<float> (getHeight()) * 0.82f - 11.0f, 84.0f, 22.0f);
    g.setColour (juce::Colour (EditorPalette::panelColour).withAlpha (static_cast<juce::uint8> (235)));
    g.fillRoundedRectangle (readout, 6.0f);
    g.setColour (juce::Colour (EditorPalette::accentColour).withAlpha (static_cast<juce::uint8> (178)));
    g.drawRoundedRectangle (readout, 6.0f, 1.0f);
    g.setColour (juce::Colour (EditorPalette::textColour));
    g.setFont (juce::Font (EditorLayout::boldTextFontHeight, juce::Font::bold));
    g.drawText (getTextFromValue (getValue()), readout, juce::Justification::centred, false);
}

namespace
{
// Coarse knobs show one decimal in their dialog, fine ones two.
int dialogDecimals (const juce::Slider& knob) { return knob.getInterval() > 0.1 ? 1 : 2; }
} // namespace

juce::String SpriteKnob::valueDialogMessage()
{
    const int decimals = dialogDecimals (*this);
    return "Enter a value (" + juce::String (getMinimum(), decimals) + " to " + juce::String (getMaximum(), decimals) + ")";
}

void SpriteKnob::mouseDoubleClick (const juce::MouseEvent&)
{
    if (dialogOpen)
        return;
    dialogOpen = true;

    const auto title = getName().isNotEmpty() ? getName() : juce::String ("Enter value");
    auto* window = new juce::AlertWindow (title, valueDialogMessage(), juce::MessageBoxIconType::NoIcon, nullptr);
    window->addTextEditor ("value", juce::String (getValue(), dialogDecimals (*this)), "Value");
    if (auto* field = window->getTextEditor ("value"))
    {
        // The comma is allowed because parseTypedValue accepts it as a decimal point.
        field->setInputRestrictions (16, "0123456789+-.,");
        field->selectAll();
    }
    // The button numbers come back as the callback's result: 1 applies the text, 0 leaves the
    // value alone.
    window->addButton ("Apply", 1, juce::KeyPress (juce::KeyPress::returnKey));
    window->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));

    // The knob may be gone by the time the dialog closes; the safe pointer notices that.
    juce::Component::SafePointer<SpriteKnob> knob (this);
    // The last argument makes JUCE delete the window once it is dismissed, so nothing here may
    // delete it. The callback runs before that, which is why it can still read the text field.
    window->enterModalState (true, juce::ModalCallbackFunction::create ([knob, window] (int result) {
                                 if (knob == nullptr)
                                     return;
                                 if (result == 1)
                                 {
                                     auto* field = window->getTextEditor ("value");
                                     knob->applyTypedValue (field != nullptr ? field->getText() : juce::String());
                                 }
                                 knob->dialogOpen = false;
                             }),
                             true);
}

void SpriteKnob::applyTypedValue (const juce::String& typed)
{
    // Text that does not parse leaves the value unchanged. On a range of -20 to 20, typing 35 sets
    // 20, and listeners are told before setValue returns.
    if (const auto value = parseTypedValue (typed))
        setValue (juce::jlimit (getMinimum(), getMaximum(), *value), juce::sendNotificationSync);
}
