/*
 * Stacks a message strip above the plug-in's editor and keeps the window fitted around both. Sizes
 * flow outwards from the editor: its resize reaches componentMovedOrResized, layOut resizes the
 * content, and the window follows. The strip's text follows the mute value shared with the holder.
 * The holder and the settings are held by reference and must outlive the window.
 */
#include "StandaloneWindow.h"

#include "AudioSettingsPanel.h"

namespace
{
constexpr int stripHeight = 34;
const char* const widthKey = "windowWidth";
const char* const heightKey = "windowHeight";
} // namespace

class StandaloneWindow::Strip : public juce::Component
{
public:
    explicit Strip (std::function<void()> openSettings)
    {
        settingsButton.onClick = std::move (openSettings);
        addAndMakeVisible (settingsButton);
        message.setColour (juce::Label::textColourId, juce::Colours::white);
        message.setMinimumHorizontalScale (0.6f);
        addAndMakeVisible (message);
    }

    void setMessage (const juce::String& text, bool warning)
    {
        message.setText (text, juce::dontSendNotification);
        warningShown = warning;
        repaint();
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (warningShown ? juce::Colour (0xff8a3b12) : juce::Colour (0xff202020));
    }

    void resized() override
    {
        // At 600 wide and 34 high this leaves 588 by 26: 96 for the button, a gap of 8, and 484
        // for the message.
        auto area = getLocalBounds().reduced (6, 4);
        settingsButton.setBounds (area.removeFromLeft (96));
        message.setBounds (area.withTrimmedLeft (8));
    }

private:
    juce::TextButton settingsButton { "Settings..." };
    juce::Label message;
    bool warningShown = false;
};

StandaloneWindow::StandaloneWindow (juce::StandalonePluginHolder& holderToShow, juce::PropertySet& settingsToKeep,
                                    const juce::String& notice)
    : juce::DocumentWindow (JucePlugin_Name, juce::Colour (0xff202020), juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton),
      holder (holderToShow),
      settings (settingsToKeep)
{
    setUsingNativeTitleBar (true);
    strip = std::make_unique<Strip> ([this] { showAudioSettingsWindow (holder.deviceManager, holder.getMuteInputValue(), settings); });
    content.addAndMakeVisible (*strip);

    editor.reset (holder.processor->createEditorIfNeeded());
    if (editor != nullptr)
    {
        // A missing key reads as 0, which leaves the editor at the size it gave itself.
        const int width = settings.getIntValue (widthKey, 0);
        const int height = settings.getIntValue (heightKey, 0);
        if (auto* limits = editor->getConstrainer(); limits != nullptr && width > 0 && height > 0)
        {
            // Through the editor's own limits and aspect, so a hand-edited size cannot break it.
            auto bounds = juce::Rectangle<int> (width, height);
            // The last four flags mean top, left, bottom and right: the size is checked as if the
            // bottom right corner had been dragged.
            limits->checkBounds (bounds, editor->getBounds(), { 0, 0, 1 << 14, 1 << 14 }, false, false, true, true);
            editor->setSize (bounds.getWidth(), bounds.getHeight());
        }
        content.addAndMakeVisible (*editor);
        // Listening starts only after the stored size is applied, so restoring it is not reported
        // through onResize as a change.
        editor->addComponentListener (this);
    }

    muted.referTo (holder.getMuteInputValue());
    muted.addListener (this);
    // Adding a listener does not report the current value, hence the direct call when there is no
    // notice. A notice stays until the mute value next changes.
    if (notice.isNotEmpty())
        strip->setMessage ("Settings: " + notice, true);
    else
        valueChanged (muted);

    // The content needs its size before it is handed over, because the window takes its own size
    // from it.
    layOut();
    setContentNonOwned (&content, true);
    setResizable (false, false);
    centreWithSize (getWidth(), getHeight());
}

StandaloneWindow::~StandaloneWindow()
{
    muted.removeListener (this);
    if (editor != nullptr)
        editor->removeComponentListener (this);
    // The content is a member, so it is detached here rather than deleted by the base class.
    clearContentComponent();
}

void StandaloneWindow::storeSize()
{
    if (editor == nullptr)
        return;
    // The strip's height is left out, matching what the constructor restores.
    settings.setValue (widthKey, editor->getWidth());
    settings.setValue (heightKey, editor->getHeight());
}

void StandaloneWindow::closeButtonPressed() { juce::JUCEApplication::getInstance()->systemRequestedQuit(); }

void StandaloneWindow::layOut()
{
    const int width = editor != nullptr ? editor->getWidth() : 600;
    const int height = editor != nullptr ? editor->getHeight() : 0;
    strip->setBounds (0, 0, width, stripHeight);
    if (editor != nullptr)
        editor->setTopLeftPosition (0, stripHeight);
    content.setSize (width, stripHeight + height);
}

void StandaloneWindow::componentMovedOrResized (juce::Component&, bool, bool wasResized)
{
    // layOut itself moves the editor; reacting to moves would report changes that are not resizes.
    if (! wasResized)
        return;
    layOut();
    if (onResize)
        onResize();
}

void StandaloneWindow::valueChanged (juce::Value&)
{
    const bool inputMuted = static_cast<bool> (muted.getValue());
    strip->setMessage (inputMuted ? mutedMessage : "", inputMuted);
}
