#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <limits>

// Ties one control to one parameter without listening to the parameter. Host automation changes
// a parameter on the audio thread, where a listener could only reach the window by posting a
// message (a lock, sometimes an allocation, a system call). Instead the editor's timer calls
// refresh() on the message thread, which reads the value and moves the control only when it
// changed. What the user does to the control reaches the parameter as gestures (begin, value,
// end), so hosts record it as automation.
class ParameterBinding : private juce::Slider::Listener, private juce::Button::Listener, private juce::ComboBox::Listener
{
public:
    // A knob takes the parameter's range, step and texts; a drag or wheel turn is one gesture.
    ParameterBinding (juce::RangedAudioParameter& parameter, juce::Slider& knob);
    // A switch is on from 0.5 up; each click is a gesture of its own.
    ParameterBinding (juce::RangedAudioParameter& parameter, juce::Button& toggle);
    // The items stand for the parameter's choices in order; each pick is a gesture of its own.
    ParameterBinding (juce::RangedAudioParameter& parameter, juce::ComboBox& choice);
    ~ParameterBinding() override;

    // Shows the parameter's value on the control if it moved since the last look. Message thread only.
    void refresh();

private:
    void show (float plainValue);
    // Sends a value to the parameter unless it holds it already, alone or inside a gesture under way.
    void send (float plainValue, bool asWholeGesture);

    void sliderValueChanged (juce::Slider*) override;
    void sliderDragStarted (juce::Slider*) override;
    void sliderDragEnded (juce::Slider*) override;
    void buttonClicked (juce::Button*) override;
    void comboBoxChanged (juce::ComboBox*) override;

    juce::RangedAudioParameter& parameter;
    juce::Slider* const slider = nullptr;
    juce::Button* const button = nullptr;
    juce::ComboBox* const comboBox = nullptr;
    // The normalised value the control was last set from; nothing at first, so the first look shows.
    float lastSeen = std::numeric_limits<float>::quiet_NaN();
    bool showing = false;  // while true, the control's change notifications come from show()

    JUCE_DECLARE_NON_COPYABLE (ParameterBinding)
};
