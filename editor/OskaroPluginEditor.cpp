/*
 * Builds the plug-in window on one canvas of fixed design size and keeps it in shape. The
 * constructor prepares the artwork, places and binds the controls in design coordinates, then sets
 * the limits and size; resized() turns the window's width into the canvas's scale, so no control
 * is placed again. While the size is changing, the canvas paints a quick nearest-pixel background,
 * and when settleTick() returns true the timer starts repainting the window band by band. The same
 * timer refreshes the parameter bindings and, during a limited number of shape checks, restores a
 * window whose proportions are off.
 */
#include "OskaroPluginEditor.h"

#include "BinaryData.h"
#include "EditorLayout.h"
#include "EditorPalette.h"
#include "EditorArtwork.h"
#include "PluginProcessor.h"

#include <cmath>
#include <iterator>

namespace
{
#define TORVELL_SPRITE(symbol) EditorArtwork::Resource { BinaryData::symbol, BinaryData::symbol##Size }

// The sprite of each control of EditorLayout::controls, in the same order.
const EditorArtwork::Resource controlSprites[] = {
    TORVELL_SPRITE (toggle_spatial_stereo_png),   TORVELL_SPRITE (toggle_booster_on_png),
    TORVELL_SPRITE (choice_input_attenuation_png), TORVELL_SPRITE (knob_input_level_db_png),
    TORVELL_SPRITE (choice_booster_mode_png),     TORVELL_SPRITE (knob_tb_output_db_png),
    TORVELL_SPRITE (toggle_ac30_on_png),          TORVELL_SPRITE (knob_ac30_drive_db_png),
    TORVELL_SPRITE (choice_drive_attenuation_png), TORVELL_SPRITE (choice_amp_mode_png),
    TORVELL_SPRITE (knob_output_stage_age_png),   TORVELL_SPRITE (choice_eq_position_png),
    TORVELL_SPRITE (knob_eq_low_gain_db_png),     TORVELL_SPRITE (choice_eq_low_mid_freq_png),
    TORVELL_SPRITE (knob_eq_low_mid_gain_db_png), TORVELL_SPRITE (knob_eq_high_mid_gain_db_png),
    TORVELL_SPRITE (choice_eq_high_mid_freq_png), TORVELL_SPRITE (knob_eq_high_gain_db_png),
    TORVELL_SPRITE (toggle_speaker_on_png),       TORVELL_SPRITE (choice_speaker_voice_l_png),
    TORVELL_SPRITE (choice_speaker_voice_r_png),  TORVELL_SPRITE (knob_output_db_png),
};

const EditorArtwork::Resource backgroundImage = TORVELL_SPRITE (background_onepage_png);
const EditorArtwork::Resource topBarImage = TORVELL_SPRITE (top_bar_png);
const EditorArtwork::Resource logoImage = TORVELL_SPRITE (topbar_logo_png);

#undef TORVELL_SPRITE

// This checks the count only. The order must be kept by hand, because the constructor pairs entry
// i here with entry i of the layout, and a swapped pair would still compile and show the wrong
// sprite.
static_assert (std::size (controlSprites) == EditorLayout::controls.size());

juce::Colour accent (int alpha) { return juce::Colour (EditorPalette::accentColour).withAlpha (static_cast<juce::uint8> (alpha)); }
} // namespace

OskaroPluginEditor::Canvas::Canvas (OskaroPluginEditor& owner)
    : juce::Component ("Canvas"), editor (owner)
{
}

OskaroPluginEditor::Canvas::~Canvas() = default;

void OskaroPluginEditor::Canvas::paint (juce::Graphics& g)
{
    editor.markPainted();
    // The draft buffer is sized for the largest window a drag can reach, so it is dropped at the
    // first paint after the size stops changing.
    if (! editor.isSizeChanging())
        backgroundDraft.release();
    artworkLayer.draw (g, *this, 0, [this] (juce::Graphics& layer) { paintArtwork (layer); });
}

void OskaroPluginEditor::Canvas::paintArtwork (juce::Graphics& g)
{
    using namespace EditorLayout;
    const bool drafting = editor.isSizeChanging();
    if (! (drafting && editor.background.isValid())) // an opaque draft background covers it all
        g.fillAll (juce::Colours::black);
    if (editor.background.isValid())
    {
        if (drafting)
            paintBackgroundDraft (g);
        else
            g.drawImageAt (editor.background, 0, 0);
    }
    if (editor.topBar.isValid())
        g.drawImage (editor.topBar, juce::Rectangle<float> (0.0f, 0.0f, static_cast<float> (designWidth), static_cast<float> (topBarHeight)));
    if (editor.logo.isValid())
        g.drawImageAt (editor.logo, 0, 0);

    g.setColour (accent (140));
    g.setFont (juce::Font (versionFontHeight, juce::Font::plain));
    g.drawText (versionText, juce::Rectangle<int> (326, 16, 90, 28), juce::Justification::centredLeft, false);

    for (int row = 0; row < rowCount; ++row)
    {
        const int y = rowTop (row);
        // Row 0 starts right under the top bar and needs no divider; the next one starts at 60 +
        // 188 = 248.
        if (row > 0)
        {
            const auto fy = static_cast<float> (y);
            // The line is transparent at both ends and reaches full strength between 12% and 88%
            // of the width, about x = 171 to 1253.
            juce::ColourGradient line (accent (0), 0.0f, fy, accent (0), static_cast<float> (designWidth), fy, false);
            line.addColour (0.12, accent (89));
            line.addColour (0.88, accent (89));
            g.setGradientFill (line);
            g.fillRect (0, y, designWidth, 1);
            g.setColour (juce::Colours::black.withAlpha (static_cast<juce::uint8> (140)));
            g.fillRect (0, y + 1, designWidth, 2);
        }

        g.setColour (accent (153));
        g.setFont (juce::Font (rowCaptionFontHeight, juce::Font::bold));
        g.drawText (rowCaptions[static_cast<size_t> (row)], juce::Rectangle<int> (14, y + 6, 160, 16),
                    juce::Justification::centredLeft, false);
    }
}

void OskaroPluginEditor::Canvas::paintBackgroundDraft (juce::Graphics& g)
{
    using namespace EditorLayout;
    // The draft gets one pixel for each physical pixel of the design: at a scale of 0.75 that is
    // 1068 x 609.
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const int width = juce::roundToInt (static_cast<float> (designWidth) * scale);
    const int height = juce::roundToInt (static_cast<float> (designHeight) * scale);
    // The largest draft this drag can need: the window at its largest, at the present pixel density.
    const float widest = editor.getConstrainer() != nullptr ? static_cast<float> (editor.getConstrainer()->getMaximumWidth()) : 0.0f;
    // With a window 1068 wide, a limit of 1780 and a scale of 0.75, the reserve scale is 1.25 and
    // the reserve 1780 x 1015. Without a constrainer the factor stays 1, so the reserve is just
    // the present size.
    const float reserveScale = scale * juce::jmax (1.0f, widest / static_cast<float> (juce::jmax (1, editor.getWidth())));
    const juce::Point<int> reserve (juce::roundToInt (static_cast<float> (designWidth) * reserveScale),
                                    juce::roundToInt (static_cast<float> (designHeight) * reserveScale));
    const auto draft = backgroundDraft.resized (editor.background, width, height, reserve);
    if (! draft.isValid())
        return;
    // Aimed a little past the whole pixel, so that the renderer copies instead of resampling.
    constexpr float nudge = 1.0f / 32.0f;
    // The nudge is applied first, in draft pixels. The scaling then maps the draft onto the
    // design's size, which cancels the context's own scale and leaves one draft pixel to each
    // physical pixel.
    g.drawImageTransformed (draft, juce::AffineTransform::translation (nudge, nudge)
                                       .scaled (static_cast<float> (designWidth) / static_cast<float> (width),
                                                static_cast<float> (designHeight) / static_cast<float> (height)));
}

OskaroPluginEditor::OskaroPluginEditor (OskaroAC30SIMTelvaneAudioProcessor& processorToEdit)
    : juce::AudioProcessorEditor (processorToEdit),
      pluginProcessor (processorToEdit),
      canvas (*this)
{
    using namespace EditorLayout;
    std::vector<EditorArtwork::Resource> resources { backgroundImage, topBarImage, logoImage };
    resources.insert (resources.end(), std::begin (controlSprites), std::end (controlSprites));
    // Runs before the image() calls so that they find the files already decoded; otherwise the
    // large ones would be decoded here one after another.
    EditorArtwork::prepare (resources);
    background = EditorArtwork::image (backgroundImage);
    topBar = EditorArtwork::image (topBarImage);
    logo = EditorArtwork::image (logoImage);

    // Opaque components spare the framework from painting what lies behind them, so paintArtwork()
    // has to cover the whole canvas.
    canvas.setOpaque (true);
    canvas.setBounds (0, 0, designWidth, designHeight);
    addAndMakeVisible (canvas);
    setOpaque (true);

    for (size_t i = 0; i < controls.size(); ++i)
    {
        const auto& control = controls[i];
        const auto sprite = EditorArtwork::image (controlSprites[i]);
        switch (control.kind)
        {
            case ControlKind::knob: addKnob (control.parameterId, control.caption, sprite, control.row, control.column); break;
            case ControlKind::toggle: addToggle (control.parameterId, control.caption, sprite, control.row, control.column); break;
            case ControlKind::choice: addChoice (control.parameterId, control.caption, sprite, control.row, control.column); break;
        }
    }

    canvas.addAndMakeVisible (powerButton);
    powerButton.setTooltip ("Switch the whole plugin on or off");
    bind ("enabled", powerButton);
    powerButton.setBounds (powerButtonX, powerButtonY, powerButtonWidth, powerButtonHeight);

    setResizable (true, true);
    setResizeLimits (minimumWidth, minimumHeight, maximumWidth, maximumHeight);
    if (auto* limits = getConstrainer())
        limits->setFixedAspectRatio (designAspect);
    // Comes after the controls and limits are in place: it calls resized(), which gives the canvas
    // its first scale, 1068 / 1424 = 0.75.
    setSize (initialWidth, initialHeight);

    sizeCheckTicks = 8;
    startTimer (timerIntervalMs);
}

OskaroPluginEditor::~OskaroPluginEditor() = default;

void OskaroPluginEditor::showOnCanvas (juce::Component& control, const juce::String& caption, const FilmStrip& strip,
                                       int row, int column)
{
    control.setName (caption);
    // The size is one frame of the strip, not the whole image, and must be set before
    // placeInGrid(), which centres the control by its current size.
    control.setSize (strip.frameSize.x, strip.frameSize.y);
    placeInGrid (control, row, column);
    canvas.addAndMakeVisible (control);
}

void OskaroPluginEditor::placeInGrid (juce::Component& control, int row, int column)
{
    const auto position = EditorLayout::gridPosition (control.getWidth(), control.getHeight(), row, column);
    control.setTopLeftPosition (position.x, position.y);
}

template <typename Control>
void OskaroPluginEditor::bind (const juce::String& parameterId, Control& control)
{
    // An unknown parameter id adds no binding; the control is still shown.
    if (auto* parameter = pluginProcessor.getParameterTree().getParameter (parameterId))
        bindings.push_back (std::make_unique<ParameterBinding> (*parameter, control));
}

void OskaroPluginEditor::addKnob (const juce::String& parameterId, const juce::String& caption, juce::Image sprite,
                                  int row, int column)
{
    auto knob = std::make_unique<SpriteKnob> (sprite);
    showOnCanvas (*knob, caption, knob->getStrip(), row, column);

    // The binding is given the control itself, not the pointer. Moving the unique_ptr into the
    // vector afterwards leaves the control at the same address, even when the vector grows.
    bind (parameterId, *knob);
    knobs.push_back (std::move (knob));
}

void OskaroPluginEditor::addToggle (const juce::String& parameterId, const juce::String& caption, juce::Image sprite,
                                    int row, int column)
{
    auto toggle = std::make_unique<SpriteToggle> (sprite);
    showOnCanvas (*toggle, caption, toggle->getStrip(), row, column);

    bind (parameterId, *toggle);
    toggles.push_back (std::move (toggle));
}

void OskaroPluginEditor::addChoice (const juce::String& parameterId, const juce::String& caption, juce::Image sprite,
                                    int row, int column)
{
    auto choice = std::make_unique<SpriteChoice> (sprite);
    auto* parameter = pluginProcessor.getParameterTree().getParameter (parameterId);
    // The cast gives null for a missing parameter as well as for one of another type, and the list
    // then stays empty. Item ids start at 1 because a ComboBox keeps 0 for "nothing selected". The
    // items go in before bind(), so the binding meets a filled list.
    if (auto* choiceParameter = dynamic_cast<juce::AudioParameterChoice*> (parameter))
        choice->addItemList (choiceParameter->choices, 1);
    showOnCanvas (*choice, caption, choice->getStrip(), row, column);

    bind (parameterId, *choice);
    choices.push_back (std::move (choice));
}

void OskaroPluginEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
}

void OskaroPluginEditor::resized()
{
    // A host that converts the window's size to its own pixels and back (at each change of the
    // display scale) rounds the height up, a pixel more at every round trip: held to the width.
    const int heightForWidth = juce::roundToInt (getWidth() / EditorLayout::designAspect);
    if (getHeight() != heightForWidth && std::abs (getHeight() - heightForWidth) <= maximumRoundingDrift)
    {
        // This calls resized() again with the corrected height, and that inner call does the rest.
        // Returning here keeps the outer call from repeating it. A larger mismatch is let through
        // and left to checkShape().
        setSize (getWidth(), heightForWidth);
        return;
    }
    sizeChanged();
    refineBandsLeft = 0; // a new size is a new draft, or is painted whole
    canvas.setTransform (juce::AffineTransform::scale (static_cast<float> (getWidth()) / static_cast<float> (EditorLayout::designWidth)));
}

std::size_t OskaroPluginEditor::scaledImageBytes() const
{
    std::size_t total = canvas.layerBytes();
    for (const auto& knob : knobs)
        total += knob->layerBytes();
    for (const auto& toggle : toggles)
        total += toggle->layerBytes();
    for (const auto& choice : choices)
        total += choice->layerBytes();
    return total;
}

void OskaroPluginEditor::timerCallback()
{
    for (auto& binding : bindings)
        binding->refresh();
    if (settleTick())
    {
        // The scale counts twice because it stretches both width and height: 1068 x 609 at a scale
        // of 2 is about 2.6 million pixels. The limit of eight bands means the repaint is
        // requested within eight ticks, the first band in this same tick.
        const double scale = juce::Component::getApproximateScaleFactorForComponent (this);
        const double devicePixels = static_cast<double> (getWidth()) * getHeight() * scale * scale;
        refineBands = juce::jlimit (1, 8, static_cast<int> (std::ceil (devicePixels / refineBandPixels)));
        refineBandsLeft = refineBands;
    }
    refineNextBand();

    if (++ticksSinceShapeCheck < ticksPerShapeCheck)
        return;
    ticksSinceShapeCheck = 0;
    checkShape();
}

void OskaroPluginEditor::refineNextBand()
{
    if (refineBandsLeft <= 0)
        return;
    // Bands run from the top down, starting at 0. Each bottom edge uses the same integer formula
    // as the next top edge, so there are no gaps or overlaps: a height of 609 in four bands splits
    // at 152, 304 and 456, and the last band ends at 609.
    const int band = refineBands - refineBandsLeft--;
    const int top = getHeight() * band / refineBands;
    const int bottom = getHeight() * (band + 1) / refineBands;
    repaint (0, top, getWidth(), bottom - top);
}

void OskaroPluginEditor::checkShape()
{
    // The constructor allows eight checks. After that the window's shape is no longer corrected
    // here.
    if (sizeCheckTicks <= 0)
        return;
    --sizeCheckTicks;

    // A zero height counts as the right shape, which avoids the division. At a width of 1068 the
    // design height is 609; 616 is still within the tolerance, while 617 brings back the initial
    // size at the same position.
    const double aspect = getHeight() > 0 ? static_cast<double> (getWidth()) / getHeight() : EditorLayout::designAspect;
    if (std::abs (aspect - EditorLayout::designAspect) > 0.02)
        setBounds (getX(), getY(), EditorLayout::initialWidth, EditorLayout::initialHeight);
}
