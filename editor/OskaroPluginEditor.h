#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "FilmStrip.h"
#include "NearestDraft.h"
#include "ParameterBinding.h"
#include "ScaledLayer.h"
#include "SizeSettling.h"

#include <memory>
#include <vector>

class OskaroAC30SIMTelvaneAudioProcessor;

// The plug-in window: one fixed 1424 x 812 design on a canvas that is scaled to the window width.
class OskaroPluginEditor : public juce::AudioProcessorEditor, public juce::Timer, public SizeSettling
{
public:
    // A rotary control drawn from a film strip of 101 square frames, one per step of its travel.
    class SpriteKnob : public juce::Slider
    {
    public:
        explicit SpriteKnob (juce::Image spriteImage);
        ~SpriteKnob() override;

        void mouseEnter (const juce::MouseEvent& e) override;
        void mouseExit (const juce::MouseEvent& e) override;
        void mouseDoubleClick (const juce::MouseEvent& e) override;
        void paint (juce::Graphics& g) override;

        // The film-strip frame for the present value: 0 at the minimum, 100 at the maximum.
        // (Not const: the slider's value-to-position mapping is a non-const virtual.)
        int currentFrame();
        bool isValueDialogOpen() const noexcept { return dialogOpen; }
        const juce::Image& getSprite() const noexcept { return strip.image; }
        const FilmStrip& getStrip() const noexcept { return strip; }
        std::size_t layerBytes() const noexcept { return frameLayer.bytes(); }

        // The value dialog's prompt, e.g. "Enter a value (-20.0 to 20.0)".
        juce::String valueDialogMessage();

        // What Apply does with the dialog's text: a complete finite number is clamped and set.
        void applyTypedValue (const juce::String& typed);

    private:
        FilmStrip strip;
        bool dialogOpen = false;
        ScaledLayer frameLayer { juce::Image::ARGB };

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SpriteKnob)
    };

    // A two-state switch drawn from two frames side by side: off on the left, on on the right.
    class SpriteToggle : public juce::ToggleButton
    {
    public:
        explicit SpriteToggle (juce::Image spriteImage);
        ~SpriteToggle() override;

        bool hitTest (int x, int y) override;
        void paintButton (juce::Graphics& g, bool isHighlighted, bool isDown) override;

        const juce::Image& getSprite() const noexcept { return strip.image; }
        const FilmStrip& getStrip() const noexcept { return strip; }
        std::size_t layerBytes() const noexcept { return frameLayer.bytes(); }

    private:
        FilmStrip strip;
        ScaledLayer frameLayer { juce::Image::ARGB };

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SpriteToggle)
    };

    // A selector drawn from a column of square frames, one per choice, with a pop-up list.
    class SpriteChoice : public juce::ComboBox
    {
    public:
        // Dark pop-up list in the window's palette with large, easily hit rows.
        class PopupLookAndFeel : public juce::LookAndFeel_V4
        {
        public:
            PopupLookAndFeel();

            juce::Font getPopupMenuFont() override;
            void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                            int& idealWidth, int& idealHeight) override;

            // The selector's own text is fully transparent (its sprite shows the choice). Laying out
            // that invisible text would still load its glyphs, a good part of the first paint.
            void drawLabel (juce::Graphics& g, juce::Label& label) override;
        };

        explicit SpriteChoice (juce::Image spriteImage);
        ~SpriteChoice() override;

        bool hitTest (int x, int y) override;
        void paint (juce::Graphics& g) override;

        // The frame shown for the selected item, held to the frames the strip has.
        int currentFrame() const;
        const juce::Image& getSprite() const noexcept { return strip.image; }
        const FilmStrip& getStrip() const noexcept { return strip; }
        std::size_t layerBytes() const noexcept { return frameLayer.bytes(); }

    private:
        FilmStrip strip;
        std::unique_ptr<PopupLookAndFeel> popupLookAndFeel;
        ScaledLayer frameLayer { juce::Image::ARGB };

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SpriteChoice)
    };

    // A text button drawn in code. As a power switch it toggles and reads "POWER ON" / "POWER OFF".
    class HeaderButton : public juce::Button
    {
    public:
        HeaderButton (const juce::String& buttonText, bool isPowerSwitch);
        ~HeaderButton() override;

        void paintButton (juce::Graphics& g, bool isHighlighted, bool isDown) override;

        // The label painted now, and the fill behind it for the given mouse state.
        juce::String displayedText() const;
        juce::Colour fillColour (bool isHighlighted, bool isDown) const;

    private:
        bool powerSwitch;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HeaderButton)
    };

    explicit OskaroPluginEditor (OskaroAC30SIMTelvaneAudioProcessor& processorToEdit);
    ~OskaroPluginEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    // Moves the controls to their parameters' present values and repaints a window whose corner
    // drag has just ended; every tenth tick, for the first 2 seconds, also puts a window that a
    // host opened at the wrong shape back to the initial size.
    void timerCallback() override;

    // A height this close to the width's at the design's shape is taken for rounding, and corrected.
    static constexpr int maximumRoundingDrift = 3;

    // Fast enough that a control follows host automation without visible lag.
    static constexpr int timerIntervalMs = 25;
    static constexpr int ticksPerShapeCheck = 10;

    // Memory held by the copies of the artwork made for the window's present scale, in bytes.
    std::size_t scaledImageBytes() const;

    // The proper repaint after a corner drag resamples every pixel of the window, more than a
    // frame's work for a large window; it is spread over timer ticks, one horizontal band each,
    // of at most this many device pixels. True while bands are left to repaint.
    static constexpr double refineBandPixels = 400000.0;
    bool isRefiningAfterDrag() const noexcept { return refineBandsLeft > 0; }

private:
    // The fixed design, drawn at 1424 x 812 and scaled as a whole by the editor.
    class Canvas : public juce::Component
    {
    public:
        explicit Canvas (OskaroPluginEditor& owner);
        ~Canvas() override;
        void paint (juce::Graphics& g) override;
        std::size_t layerBytes() const noexcept { return artworkLayer.bytes(); }

    private:
        // The artwork and lettering, which never change: painted once per scale.
        void paintArtwork (juce::Graphics& g);
        // The background of a draft, while the corner is dragged: resized to the device pixels at
        // the nearest source pixel and copied to the screen.
        void paintBackgroundDraft (juce::Graphics& g);

        OskaroPluginEditor& editor;
        ScaledLayer artworkLayer { juce::Image::RGB, ScaledLayer::Sharing::imageCache };
        NearestDraft backgroundDraft;
    };

    void addKnob (const juce::String& parameterId, const juce::String& caption, juce::Image sprite, int row, int column);
    void addToggle (const juce::String& parameterId, const juce::String& caption, juce::Image sprite, int row, int column);
    void addChoice (const juce::String& parameterId, const juce::String& caption, juce::Image sprite, int row, int column);
    template <typename Control>
    void bind (const juce::String& parameterId, Control& control);
    void checkShape();
    void refineNextBand();
    void placeInGrid (juce::Component& control, int row, int column);
    // Names the control, sizes it to one frame of its strip and places it in its cell.
    void showOnCanvas (juce::Component& control, const juce::String& caption, const FilmStrip& strip, int row, int column);

    OskaroAC30SIMTelvaneAudioProcessor& pluginProcessor;
    juce::Image background;
    juce::Image topBar;
    juce::Image logo;
    Canvas canvas;
    std::vector<std::unique_ptr<SpriteKnob>> knobs;
    std::vector<std::unique_ptr<SpriteToggle>> toggles;
    std::vector<std::unique_ptr<SpriteChoice>> choices;
    HeaderButton powerButton { "POWER", true };
    // One per control, the power button's last; declared after the controls, so destroyed before them.
    std::vector<std::unique_ptr<ParameterBinding>> bindings;
    int refineBands = 0;
    int refineBandsLeft = 0;
    int sizeCheckTicks = 8;
    int ticksSinceShapeCheck = 0;
    juce::TooltipWindow tooltipWindow { this, 600 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OskaroPluginEditor)
};
