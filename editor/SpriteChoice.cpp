/*
 * Draws a combo box as one frame of a film strip, while JUCE's ComboBox keeps the selection and
 * the popup. The selected index picks the frame both for painting and for the pixel test that
 * decides whether a click lands. A look-and-feel owned by the box styles the popup and leaves out
 * the label, whose text is already part of the artwork's job.
 */
#include "EditorPalette.h"
#include "OskaroPluginEditor.h"

using SpriteChoice = OskaroPluginEditor::SpriteChoice;

SpriteChoice::PopupLookAndFeel::PopupLookAndFeel()
{
    setColour (juce::PopupMenu::backgroundColourId, juce::Colour (EditorPalette::panelColour));
    setColour (juce::PopupMenu::textColourId, juce::Colour (EditorPalette::textColour));
    setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (EditorPalette::activeColour));
    setColour (juce::PopupMenu::highlightedTextColourId, juce::Colours::white);
}

juce::Font SpriteChoice::PopupLookAndFeel::getPopupMenuFont()
{
    return juce::Font (16.0f, juce::Font::bold);
}

void SpriteChoice::PopupLookAndFeel::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator,
                                                                int standardMenuItemHeight, int& idealWidth, int& idealHeight)
{
    // The base class fills in both sizes first, so a separator keeps its own height and an item's
    // width can only grow: 150 becomes 200, 260 stays 260.
    juce::LookAndFeel_V4::getIdealPopupMenuItemSize (text, isSeparator, standardMenuItemHeight, idealWidth, idealHeight);
    if (isSeparator)
        return;

    idealHeight = 30;
    idealWidth = juce::jmax (idealWidth, 200);
}

void SpriteChoice::PopupLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    // A label with text, background and outline all transparent would show nothing, so it is
    // skipped unless it is being edited.
    const bool invisible = label.findColour (juce::Label::textColourId).isTransparent()
                           && label.findColour (juce::Label::backgroundColourId).isTransparent()
                           && label.findColour (juce::Label::outlineColourId).isTransparent();
    if (label.isBeingEdited() || ! invisible)
        juce::LookAndFeel_V4::drawLabel (g, label);
}

SpriteChoice::SpriteChoice (juce::Image spriteImage)
    : strip (FilmStrip::choice (std::move (spriteImage))), popupLookAndFeel (std::make_unique<PopupLookAndFeel>())
{
    for (const auto id : { juce::ComboBox::textColourId, juce::ComboBox::arrowColourId, juce::ComboBox::outlineColourId,
                           juce::ComboBox::backgroundColourId, juce::ComboBox::focusedOutlineColourId })
        setColour (id, juce::Colours::transparentBlack);

    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setLookAndFeel (popupLookAndFeel.get());
}

SpriteChoice::~SpriteChoice()
{
    // Detach before destroying: the component does not own its look-and-feel, and JUCE requires
    // that nothing still uses one when it is deleted.
    setLookAndFeel (nullptr);
    popupLookAndFeel.reset();
}

int SpriteChoice::currentFrame() const
{
    // The index is -1 while nothing is selected, so it is clamped before it serves as a frame.
    return strip.clamped (getSelectedItemIndex());
}

void SpriteChoice::paint (juce::Graphics& g)
{
    if (! strip.isValid())
        return;

    const int frame = currentFrame();
    frameLayer.draw (g, *this, frame, [this, frame] (juce::Graphics& layer) { strip.draw (layer, getLocalBounds(), frame); });
}

bool SpriteChoice::hitTest (int x, int y)
{
    const auto& sprite = strip.image;
    if (! sprite.isValid())
        return false;

    // Pixel-exact on the frame shown: transparent margins let the click through.
    const int edge = strip.frameSize.x;
    // At least 1, so the divisions below cannot divide by zero.
    const int w = juce::jmax (getWidth(), 1);
    const int h = juce::jmax (getHeight(), 1);
    const int sx = x * edge / w;
    const int sy = y * edge / h;
    const int index = getSelectedItemIndex();
    // Frames are stacked downwards: with an edge of 100, index 2 and sy 50 read row 250. Index -1
    // reads the first frame like index 0, and the minimum keeps the row inside the image.
    const int row = juce::jmin (index >= 1 ? sy + edge * index : sy, sprite.getHeight() - 1);

    return sx >= 0 && sx < edge && row >= 0 && sprite.getPixelAt (sx, row).getAlpha() > 20;
}
