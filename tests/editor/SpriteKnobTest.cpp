/*
 * Drives a film-strip knob that is bound to a real parameter of the processor, from value to
 * frame, through painting and the hover readout, to typing a value in a dialog. A test first calls
 * bind, then setParameter, which writes to the parameter and refreshes the binding so that the
 * knob follows. Typed text goes the other way: it is parsed, clamped and set on the knob, and the
 * tests read it back from the processor's parameter tree. The binding refers to the knob, so it
 * has to be destroyed first wherever either is replaced or dropped.
 */
#include "EditorPalette.h"
#include "EditorTestSupport.h"
#include "OskaroPluginEditor.h"
#include "ParameterBinding.h"
#include "PluginProcessor.h"
#include "TypedValue.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{
using Knob = OskaroPluginEditor::SpriteKnob;
using namespace EditorTestSupport;

// One knob bound to a real parameter of the processor, the way the editor binds it.
class KnobFixture : public ::testing::Test
{
protected:
    // May be called several times in one test: knob and binding are replaced, while the processor
    // and its parameter values carry over.
    void bind (const char* parameterId, const char* caption)
    {
        binding.reset(); // a binding must go before the knob it binds
        knob = std::make_unique<Knob> (embeddedImage ("knob_input_level_db.png"));
        knob->setName (caption);
        // 133 is the edge of one sprite frame, so the knob is drawn without scaling and its pixels
        // can be compared directly with the strip.
        knob->setSize (133, 133);
        binding = std::make_unique<ParameterBinding> (*processor.getParameterTree().getParameter (parameterId), *knob);
    }

    // A new value, and the look at it that the editor's timer takes.
    void setParameter (const char* parameterId, float value)
    {
        auto* parameter = processor.getParameterTree().getParameter (parameterId);
        // The host-side setter takes a normalised value, so the plain one is converted first: for
        // the input level, -20 becomes 0 and 20 becomes 1.
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
        binding->refresh();
    }

    void TearDown() override
    {
        // Repeats until there is no dialog left to close, so a test that stopped at a failed
        // assertion does not leave its dialog to the next one. The knob and the processor still
        // exist at this point.
        while (closeTopDialog (0))
            ;
    }

    // Members are destroyed in reverse order, so the binding goes first, then the knob, and the
    // processor that owns the parameter last. Keep this order.
    OskaroAC30SIMTelvaneAudioProcessor processor;
    std::unique_ptr<Knob> knob;
    std::unique_ptr<ParameterBinding> binding;
};

struct FrameCase
{
    const char* parameterId;
    float value;
    int frame;
};

TEST_F (KnobFixture, ValueSelectsTheFilmStripFrameRoundingTiesToEven)
{
    // The frame is the value's place in its range times 100. For -15 dB that is 5 / 40 = 0.125, so
    // 12.5, which rounds to the even 12; for -5 dB it is 15 / 40 = 0.375, so 37.5, which rounds to
    // 38.
    const FrameCase cases[] = {
        { "input_level_db", -20.0f, 0 },   { "input_level_db", 20.0f, 100 },     { "input_level_db", 0.0f, 50 },
        { "input_level_db", -15.0f, 12 },  { "input_level_db", -5.0f, 38 },      { "input_level_db", 19.5f, 99 },
        { "eq_low_gain_db", -12.0f, 0 },   { "eq_low_gain_db", 12.0f, 100 },     { "eq_low_gain_db", 0.0f, 50 },
        { "output_stage_age", 0.1f, 0 },   { "output_stage_age", 1.0f, 100 },    { "output_stage_age", 0.55f, 50 },
    };
    for (const auto& c : cases)
    {
        bind (c.parameterId, "Knob");
        setParameter (c.parameterId, c.value);
        EXPECT_EQ (knob->currentFrame(), c.frame) << c.parameterId << " at " << c.value;
    }
}

TEST_F (KnobFixture, PaintsExactlyTheSelectedFrame)
{
    bind ("input_level_db", "Booster Input");
    for (const float value : { -20.0f, 7.5f, 20.0f })
    {
        setParameter ("input_level_db", value);
        const auto shown = render (*knob);
        const auto& sprite = knob->getSprite();
        // Frames are stacked from top to bottom. For 7.5 dB the place is 27.5 / 40, or 68.75, so
        // frame 69 starts at row 9177.
        const int frameTop = knob->currentFrame() * 133;
        int mismatches = 0;
        // Samples every third pixel each way, 45 x 45 points, and counts the differences so that a
        // failure gives one number instead of a flood of messages.
        for (int y = 0; y < 133; y += 3)
            for (int x = 0; x < 133; x += 3)
                mismatches += shown.getPixelAt (x, y) != sprite.getPixelAt (x, frameTop + y) ? 1 : 0;
        EXPECT_EQ (mismatches, 0) << "at " << value;
    }
}

TEST_F (KnobFixture, HoverShowsTheValueReadoutOverTheFrame)
{
    bind ("input_level_db", "Booster Input");
    setParameter ("input_level_db", -3.5f);

    // On screen, so the pointer can really be over it.
    juce::Component window;
    // Taller than the knob, so there is room below it, such as y = 180, where the pointer is over
    // the window but off the knob.
    window.setSize (133, 200);
    // Adding the knob as a child does not hand over ownership: the fixture still owns it when the
    // window is destroyed at the end of the test.
    window.addAndMakeVisible (*knob);
    window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    window.setTopLeftPosition (200, 200);
    window.setVisible (true);
    // Pointer motion as the window system reports it to the window.
    const auto moveTo = [&window] (juce::Point<float> where) {
        // The position is relative to the window, not to the screen, so it matches the knob's own
        // coordinates while the knob sits at the window's top left.
        window.getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, where, juce::ModifierKeys(),
                                            juce::MouseInputSource::defaultPressure,
                                            juce::MouseInputSource::defaultOrientation, juce::Time::currentTimeMillis());
    };

    moveTo ({ 66.0f, 40.0f });
    // The picture is taken once the knob reports the pointer; rendering earlier could catch the
    // frame without its readout.
    ASSERT_TRUE (pumpUntil ([this] { return knob->isMouseOverOrDragging(); }));
    const auto hovered = render (*knob);

    moveTo ({ 66.0f, 180.0f });
    ASSERT_TRUE (pumpUntil ([this] { return ! knob->isMouseOverOrDragging(); }));
    const auto plain = render (*knob);
    window.removeFromDesktop();

    // The readout box spans x 24.5 ... 108.5, y 98.1 ... 120.1: dark panel fill with cream text.
    const auto frame = knob->getSprite().getClippedImage ({ 0, knob->currentFrame() * 133, 133, 133 });
    const auto panel = juce::Colour (EditorPalette::panelColour);
    // The expected colour is the panel colour at alpha 235 of 255 laid over the frame's own pixel.
    // The point (28, 109) lies in the box's left margin, outside the area searched for lettering,
    // and the tolerance of 2 absorbs rounding in the blend.
    const auto fill = frame.getPixelAt (28, 109).overlaidWith (panel.withAlpha (static_cast<juce::uint8> (235)));
    EXPECT_LE (std::abs (hovered.getPixelAt (28, 109).getRed() - fill.getRed()), 2);
    EXPECT_LE (std::abs (hovered.getPixelAt (28, 109).getGreen() - fill.getGreen()), 2);
    // Counts bright pixels inside the box instead of comparing glyphs, so the check does not
    // depend on how the font is rasterised.
    int lettering = 0;
    for (int y = 102; y < 117; ++y)
        for (int x = 40; x < 94; ++x)
            lettering += hovered.getPixelAt (x, y).getBrightness() > 0.75f ? 1 : 0;
    EXPECT_GT (lettering, 15);
    EXPECT_EQ (hovered.getPixelAt (66, 20), plain.getPixelAt (66, 20)); // the rest is the frame as before
    // Once the pointer has left, the box must be gone and the bare frame visible at the same
    // point.
    EXPECT_EQ (plain.getPixelAt (28, 109), frame.getPixelAt (28, 109));
    EXPECT_EQ (knob->getTextFromValue (knob->getValue()), "-3.5");
}

TEST_F (KnobFixture, InvalidSpriteDrawsNothing)
{
    Knob blank { juce::Image() };
    blank.setSize (133, 133);
    const auto shown = render (blank);
    // With no sprite, both the centre and a point in the readout's area have to stay fully
    // transparent.
    EXPECT_EQ (shown.getPixelAt (66, 66).getAlpha(), 0);
    EXPECT_EQ (shown.getPixelAt (66, 110).getAlpha(), 0);
}

// An empty value means the text is refused: the parser returns nothing for it, and a knob given
// such text keeps its value.
struct TypedCase
{
    const char* text;
    std::optional<double> value;
};

TEST (TypedValue, AcceptsOnlyOneCompleteFiniteNumber)
{
    // Comma and point both serve as the decimal mark, and spaces around the number are accepted. A
    // second mark or sign refuses the whole text instead of keeping the part before it. "1e400" is
    // beyond the range of a double, and "nan" and "inf" are refused although common number parsers
    // accept them.
    const TypedCase cases[] = {
        { "1,5", 1.5 },   { " 2 ", 2.0 },       { "+3", 3.0 },          { "-0,25", -0.25 }, { ".5", 0.5 },
        { "30", 30.0 },   { "-", std::nullopt }, { "", std::nullopt }, { "1e400", std::nullopt },
        { "1.2.3", std::nullopt }, { "--1", std::nullopt }, { "+-1", std::nullopt }, { "1,5,", std::nullopt },
        { "nan", std::nullopt },   { "inf", std::nullopt },
    };
    for (const auto& c : cases)
        EXPECT_EQ (parseTypedValue (c.text), c.value) << '"' << c.text << '"';
}

TEST_F (KnobFixture, TypedValuesAreClampedOrIgnored)
{
    bind ("input_level_db", "Booster Input");
    // The parameter runs from -20 to 20, so 30 ends at 20 and -35 at -20, while unusable text
    // leaves the value as it was.
    const TypedCase cases[] = { { "1,5", 1.5 }, { "30", 20.0 }, { "-35", -20.0 }, { "-", std::nullopt },
                                { "", std::nullopt }, { " 2 ", 2.0 }, { "1e400", std::nullopt } };
    for (const auto& c : cases)
    {
        // Starts each case from 4, a value that no accepted text here gives, so ignored text can
        // be told from the result of the case before.
        setParameter ("input_level_db", 4.0f);
        knob->applyTypedValue (c.text);
        const double expected = c.value.value_or (4.0);
        EXPECT_DOUBLE_EQ (knob->getValue(), expected) << '"' << c.text << '"';
        // Checks the parameter as well as the knob, since the new value has to travel through the
        // binding to reach the processor.
        EXPECT_FLOAT_EQ (processor.getParameterTree().getRawParameterValue ("input_level_db")->load(), static_cast<float> (expected));
    }
}

// Collects captions in child order, so the caller's comparison also fixes the order of the
// buttons. Children that are not text buttons, such as the input field, fail the cast and are
// skipped.
juce::StringArray buttonTexts (juce::AlertWindow& dialog)
{
    juce::StringArray texts;
    for (auto* child : dialog.getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child))
            texts.add (button->getButtonText());
    return texts;
}

// Delivers a key to the open dialog as the keyboard would.
bool pressKey (const juce::KeyPress& key)
{
    // Returns false both when no dialog is open and when the dialog does not use the key, so
    // expecting true covers both.
    juce::Component* dialog = topDialog();
    return dialog != nullptr && dialog->keyPressed (key);
}

struct DialogCase
{
    const char* parameterId;
    const char* caption;
    float value;
    const char* title;
    const char* message;
    const char* initialText;
};

TEST_F (KnobFixture, DoubleClickOpensTheValueDialog)
{
    // The number of decimals goes with the parameter: one for -3.5, two for 0.75, in the message
    // as in the field. The last case has no caption, so the title falls back to "Enter value".
    const DialogCase cases[] = {
        { "input_level_db", "Booster Input", -3.5f, "Booster Input", "Enter a value (-20.0 to 20.0)", "-3.5" },
        { "output_stage_age", "Output Stage Age", 0.75f, "Output Stage Age", "Enter a value (0.10 to 1.00)", "0.75" },
        { "output_db", "", 0.0f, "Enter value", "Enter a value (-20.0 to 20.0)", "0.0" },
    };
    for (const auto& c : cases)
    {
        bind (c.parameterId, c.caption);
        setParameter (c.parameterId, c.value);
        knob->mouseDoubleClick (mouseAt (*knob, { 66.0f, 66.0f }, 2));

        auto* dialog = topDialog();
        // Stops the test on null, because the lines below dereference the dialog.
        ASSERT_NE (dialog, nullptr) << c.parameterId;
        EXPECT_EQ (dialog->getName(), c.title);
        EXPECT_EQ (knob->valueDialogMessage(), c.message);
        auto* field = dialog->getTextEditor ("value");
        ASSERT_NE (field, nullptr);
        EXPECT_EQ (field->getText(), c.initialText);
        // The whole text is selected on opening, so typing replaces the old value instead of
        // adding to it.
        EXPECT_EQ (field->getHighlightedText(), c.initialText);
        EXPECT_EQ (buttonTexts (*dialog), juce::StringArray ({ "Apply", "Cancel" }));

        // The dialog has to go before the next round, where bind destroys the knob that opened it.
        ASSERT_TRUE (closeTopDialog (0));
        EXPECT_FALSE (knob->isValueDialogOpen());
    }
}

TEST_F (KnobFixture, FieldTakesSixteenNumericCharactersAtMost)
{
    bind ("input_level_db", "Booster Input");
    knob->mouseDoubleClick (mouseAt (*knob, { 66.0f, 66.0f }, 2));
    auto* field = topDialog()->getTextEditor ("value");
    // The field opens with the current value in it, which would use up part of the sixteen
    // characters.
    field->setText ({});
    field->insertTextAtCaret ("12345678901234567");
    EXPECT_EQ (field->getText(), "1234567890123456");

    field->setText ({});
    // The filter looks at single characters, not at the form of the number: a, b and e are
    // dropped, yet "1,5-" remains. Refusing such text is left to the parser.
    field->insertTextAtCaret ("a1b,5e-");
    EXPECT_EQ (field->getText(), "1,5-");
}

TEST_F (KnobFixture, ReturnAppliesAndEscapeCancels)
{
    bind ("input_level_db", "Booster Input");
    setParameter ("input_level_db", 0.0f);

    knob->mouseDoubleClick (mouseAt (*knob, { 66.0f, 66.0f }, 2));
    // A SafePointer becomes null when the dialog is deleted, which is what the waits below look
    // for; a plain pointer would dangle.
    juce::Component::SafePointer<juce::AlertWindow> dialog (topDialog());
    dialog->getTextEditor ("value")->setText ("1,5");
    EXPECT_TRUE (pressKey (juce::KeyPress (juce::KeyPress::returnKey)));
    // The key does not have to close the dialog at once, so the test waits until it is deleted
    // before it reads the parameter.
    ASSERT_TRUE (pumpUntil ([&dialog] { return dialog == nullptr; }));
    EXPECT_FLOAT_EQ (processor.getParameterTree().getRawParameterValue ("input_level_db")->load(), 1.5f);
    EXPECT_FALSE (knob->isValueDialogOpen());

    knob->mouseDoubleClick (mouseAt (*knob, { 66.0f, 66.0f }, 2));
    dialog = topDialog();
    // -12 is valid and in range, so a parameter still at 1.5 shows that Escape discarded it and
    // that the text was not merely refused.
    dialog->getTextEditor ("value")->setText ("-12");
    EXPECT_TRUE (pressKey (juce::KeyPress (juce::KeyPress::escapeKey)));
    ASSERT_TRUE (pumpUntil ([&dialog] { return dialog == nullptr; }));
    EXPECT_FLOAT_EQ (processor.getParameterTree().getRawParameterValue ("input_level_db")->load(), 1.5f);
    EXPECT_FALSE (knob->isValueDialogOpen());
}

TEST_F (KnobFixture, TwoQuickDoubleClicksOpenOneDialog)
{
    bind ("input_level_db", "Booster Input");
    knob->mouseDoubleClick (mouseAt (*knob, { 66.0f, 66.0f }, 2));
    // Arrives while the first dialog is still open, and must not stack a second one on top of it.
    knob->mouseDoubleClick (mouseAt (*knob, { 66.0f, 66.0f }, 2));
    EXPECT_EQ (openDialogCount(), 1);
    EXPECT_TRUE (knob->isValueDialogOpen());

    // Once it is closed, the next double-click opens a fresh one.
    ASSERT_TRUE (closeTopDialog (0));
    knob->mouseDoubleClick (mouseAt (*knob, { 66.0f, 66.0f }, 2));
    EXPECT_EQ (openDialogCount(), 1);
}

TEST_F (KnobFixture, KnobDeletedWhileTheDialogIsOpenIsLeftAlone)
{
    bind ("input_level_db", "Booster Input");
    knob->mouseDoubleClick (mouseAt (*knob, { 66.0f, 66.0f }, 2));
    ASSERT_NE (topDialog(), nullptr);
    topDialog()->getTextEditor ("value")->setText ("5");

    // Leaves the dialog open with no knob behind it, so its closing code must notice that the knob
    // is gone.
    binding.reset();
    knob.reset();
    // Closes with result 1, unlike the 0 used elsewhere. The parameter was never set in this test,
    // so 0 afterwards means the typed 5 was not applied.
    EXPECT_TRUE (closeTopDialog (1));
    EXPECT_FLOAT_EQ (processor.getParameterTree().getRawParameterValue ("input_level_db")->load(), 0.0f);
}

TEST_F (KnobFixture, SliderSettingsMatchTheFilmStrip)
{
    bind ("input_level_db", "Booster Input");
    EXPECT_EQ (knob->getSliderStyle(), juce::Slider::RotaryVerticalDrag);
    EXPECT_EQ (knob->getTextBoxPosition(), juce::Slider::NoTextBox);
    EXPECT_EQ (knob->getMouseDragSensitivity(), 220);
    EXPECT_FALSE (knob->getVelocityBasedMode());
    EXPECT_TRUE (knob->isScrollWheelEnabled());
    // Half-decibel steps over 40 dB give 81 positions for a strip of 101 frames, so this parameter
    // skips some frames.
    EXPECT_DOUBLE_EQ (knob->getInterval(), 0.5);
}
} // namespace
