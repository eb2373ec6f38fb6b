#include "ParameterBinding.h"

namespace
{
// One of the parameter range's mappings, in the form a slider's range calls it: with the slider's
// present ends, in double precision.
template <typename Mapping>
auto throughParameterRange (juce::NormalisableRange<float> range, Mapping mapping)
{
    return [range, mapping] (double start, double end, double value) mutable {
        range.start = static_cast<float> (start);
        range.end = static_cast<float> (end);
        return static_cast<double> (mapping (range, static_cast<float> (value)));
    };
}

// The knob maps and snaps through the parameter's own single-precision range, so it shows the very
// frame and stops at the very steps the parameter does.
juce::NormalisableRange<double> sliderRangeOf (const juce::RangedAudioParameter& parameter)
{
    using Range = juce::NormalisableRange<float>;
    const auto& range = parameter.getNormalisableRange();
    juce::NormalisableRange<double> mapped (
        range.start, range.end, throughParameterRange (range, [] (const Range& r, float v) { return r.convertFrom0to1 (v); }),
        throughParameterRange (range, [] (const Range& r, float v) { return r.convertTo0to1 (v); }),
        throughParameterRange (range, [] (const Range& r, float v) { return r.snapToLegalValue (v); }));
    mapped.interval = range.interval;
    mapped.skew = range.skew;
    mapped.symmetricSkew = range.symmetricSkew;
    return mapped;
}
} // namespace

ParameterBinding::ParameterBinding (juce::RangedAudioParameter& p, juce::Slider& knob) : parameter (p), slider (&knob)
{
    knob.valueFromTextFunction = [&p] (const juce::String& text) {
        return static_cast<double> (p.convertFrom0to1 (p.getValueForText (text)));
    };
    knob.textFromValueFunction = [&p] (double value) { return p.getText (p.convertTo0to1 (static_cast<float> (value)), 0); };
    knob.setNormalisableRange (sliderRangeOf (p));
    refresh();
    knob.addListener (this);
}

ParameterBinding::ParameterBinding (juce::RangedAudioParameter& p, juce::Button& toggle) : parameter (p), button (&toggle)
{
    refresh();
    toggle.addListener (this);
}

ParameterBinding::ParameterBinding (juce::RangedAudioParameter& p, juce::ComboBox& choice)
    : parameter (p), comboBox (&choice)
{
    refresh();
    choice.addListener (this);
}

ParameterBinding::~ParameterBinding()
{
    if (slider != nullptr)
        slider->removeListener (this);
    if (button != nullptr)
        button->removeListener (this);
    if (comboBox != nullptr)
        comboBox->removeListener (this);
}

void ParameterBinding::refresh()
{
    // One atomic read; the controls repaint themselves only when what they show changes.
    const float now = parameter.getValue();
    if (now == lastSeen)
        return;
    lastSeen = now;
    show (parameter.convertFrom0to1 (now));
}

void ParameterBinding::show (float plainValue)
{
    const juce::ScopedValueSetter<bool> fromParameter (showing, true);
    if (slider != nullptr)
        slider->setValue (plainValue, juce::sendNotificationSync);
    if (button != nullptr)
        button->setToggleState (plainValue >= 0.5f, juce::sendNotificationSync);
    if (comboBox != nullptr)
    {
        const int index = juce::roundToInt (parameter.convertTo0to1 (plainValue) * static_cast<float> (comboBox->getNumItems() - 1));
        if (index != comboBox->getSelectedItemIndex())
            comboBox->setSelectedItemIndex (index, juce::sendNotificationSync);
    }
}

void ParameterBinding::send (float plainValue, bool asWholeGesture)
{
    const float normalised = parameter.convertTo0to1 (plainValue);
    if (parameter.getValue() == normalised)
        return;
    if (asWholeGesture)
        parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (normalised);
    if (asWholeGesture)
        parameter.endChangeGesture();
    // Take the value as the parameter stored it, so the control shows that and the next look
    // compares with it: a later change back to the old value must still move the control.
    refresh();
}

void ParameterBinding::sliderValueChanged (juce::Slider*)
{
    if (! showing)
        send (static_cast<float> (slider->getValue()), false);
}

void ParameterBinding::sliderDragStarted (juce::Slider*) { parameter.beginChangeGesture(); }

void ParameterBinding::sliderDragEnded (juce::Slider*) { parameter.endChangeGesture(); }

void ParameterBinding::buttonClicked (juce::Button*)
{
    if (! showing)
        send (button->getToggleState() ? 1.0f : 0.0f, true);
}

void ParameterBinding::comboBoxChanged (juce::ComboBox*)
{
    if (showing)
        return;
    const int items = comboBox->getNumItems();
    const float normalised = items > 1 ? static_cast<float> (comboBox->getSelectedItemIndex()) / static_cast<float> (items - 1) : 0.0f;
    send (parameter.convertFrom0to1 (normalised), true);
}
