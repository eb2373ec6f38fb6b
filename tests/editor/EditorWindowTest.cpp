/*
 * Opens the plugin window on a live processor and checks its layout, sprites, parameter links,
 * resizing, painting and lifetime. A table of captions, parameter ids and cells drives the checks
 * that go through the controls: a caption finds the component on the canvas, the id finds its
 * parameter, and the two are compared. Time passes in two ways: the shape checks call the timer
 * callback by hand, so their tick counts are exact, while the automation, pop-up and lifetime
 * checks run the real message loop. The last test has no fixture, because it opens and closes the
 * editor itself while another thread processes audio.
 */
#include "EditorPalette.h"
#include "EditorTestSupport.h"
#include "OskaroPluginEditor.h"
#include "PluginProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <utility>
#include <vector>
#include <cmath>
#include <thread>

namespace
{
using namespace EditorTestSupport;
using Editor = OskaroPluginEditor;

// One control in design pixels, before the canvas is scaled. The caption has to equal the
// component's name exactly, since that is how the tests look it up.
struct ControlRow
{
    const char* parameterId;
    const char* caption;
    // Top left corner and side of a square cell. The power button is the exception: its size is
    // the width only, and its height of 28 is filled in by the layout test.
    int x, y, size;
};

// Where each control must land on the 1424 x 812 canvas, and the parameter it is bound to.
const ControlRow controlRows[] = {
    { "spatial_stereo", "Spatial Stereo", 28, 65, 180 },     { "booster_on", "BC108 Booster", 265, 65, 180 },
    { "input_attenuation", "Booster Pad", 516, 78, 153 },    { "input_level_db", "Booster Input", 763, 88, 133 },
    { "booster_mode", "BC108 Mode", 990, 78, 153 },          { "tb_output_db", "Booster Output", 1237, 88, 133 },
    { "ac30_on", "Amp", 28, 253, 180 },                      { "ac30_drive_db", "Amp Drive", 289, 276, 133 },
    { "drive_attenuation", "Drive Pad", 520, 270, 145 },     { "amp_mode", "Amp Mode", 757, 270, 145 },
    { "output_stage_age", "Output Stage Age", 1000, 276, 133 }, { "eq_position", "EQ Position", 1230, 269, 147 },
    { "eq_low_gain_db", "EQ Low 120 Hz", 52, 464, 133 },     { "eq_low_mid_freq", "Low Mid Freq", 265, 441, 180 },
    { "eq_low_mid_gain_db", "EQ Low Mid", 526, 464, 133 },   { "eq_high_mid_gain_db", "EQ High Mid", 763, 464, 133 },
    { "eq_high_mid_freq", "High Mid Freq", 977, 441, 180 },  { "eq_high_gain_db", "EQ High 700 Hz", 1237, 464, 133 },
    { "speaker_on", "Speaker", 28, 629, 180 },               { "speaker_voice_l", "Speaker L", 282, 645, 147 },
    { "speaker_voice_r", "Speaker R", 519, 645, 147 },       { "output_db", "Output", 1000, 652, 133 },
    { "enabled", "POWER", 1288, 16, 116 },
};

// Gives each test a fresh processor with one open editor. The processor is declared before the
// editor, so it is also destroyed after it.
class EditorFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // createEditorIfNeeded registers the window as the processor's active editor and hands
        // ownership to the caller, which is why TearDown has to sign it off again. The cast gives
        // null if the processor supplies another kind of editor.
        editor.reset (dynamic_cast<Editor*> (processor.createEditorIfNeeded()));
        ASSERT_NE (editor, nullptr);
    }

    void TearDown() override
    {
        // The processor must be told while the editor still exists; deleting first would leave it
        // holding a pointer to a dead window.
        processor.editorBeingDeleted (editor.get());
        editor.reset();
    }

    // Relies on the canvas being the editor's first child. The resize corner is also a child of
    // the editor, so the order matters.
    juce::Component& canvas() { return *editor->getChildComponent (0); }

    // Searches the canvas's direct children only and returns null when no name matches, so a
    // renamed control fails at the caller.
    juce::Component* control (const char* caption)
    {
        for (auto* child : canvas().getChildren())
            if (child->getName() == caption)
                return child;
        return nullptr;
    }

    // Dereferences the lookup without a check, so the id must exist in the parameter tree.
    // rawValue has the same precondition, and returns plain units rather than the normalised 0 ...
    // 1.
    juce::RangedAudioParameter& parameter (const char* id) { return *processor.getParameterTree().getParameter (id); }
    float rawValue (const char* id) { return processor.getParameterTree().getRawParameterValue (id)->load(); }

    OskaroAC30SIMTelvaneAudioProcessor processor;
    std::unique_ptr<Editor> editor;
};

TEST_F (EditorFixture, OpensAtThreeQuartersOfTheDesignOnAnOpaqueCanvas)
{
    EXPECT_EQ (editor->getWidth(), 1068);
    EXPECT_EQ (editor->getHeight(), 609);
    EXPECT_EQ (canvas().getName(), "Canvas");
    EXPECT_EQ (canvas().getBounds(), juce::Rectangle<int> (0, 0, 1424, 812));
    EXPECT_TRUE (canvas().isOpaque());
    EXPECT_TRUE (editor->isOpaque());
    // 1068 / 1424 = 0.75. The canvas keeps its design bounds at any window size and only its
    // transform changes, so the cell positions in the table hold at every scale.
    EXPECT_FLOAT_EQ (canvas().getTransform().mat00, 0.75f);
    EXPECT_FLOAT_EQ (canvas().getTransform().mat11, 0.75f);
    EXPECT_TRUE (editor->isTimerRunning());
    EXPECT_EQ (editor->getTimerInterval(), 25);
    // With a 25 ms timer this pins the shape check to every tenth tick.
    EXPECT_EQ (editor->getTimerInterval() * Editor::ticksPerShapeCheck, 250);
}

TEST_F (EditorFixture, EveryControlSitsInItsCell)
{
    // One child per table row, 22 sprite controls and the power button, so a control added without
    // a row is noticed here. The empty cells are probed further down at their centres: 763 + 66.5
    // = 829.5 across and 652 + 66.5 = 718.5 down, where a hit on the canvas itself means no
    // control covers the spot.
    EXPECT_EQ (canvas().getNumChildComponents(), 23);
    for (const auto& row : controlRows)
    {
        auto* c = control (row.caption);
        ASSERT_NE (c, nullptr) << row.caption;
        const int height = juce::String (row.caption) == "POWER" ? 28 : row.size;
        EXPECT_EQ (c->getBounds(), juce::Rectangle<int> (row.x, row.y, row.size, height)) << row.caption;
        EXPECT_TRUE (c->isVisible()) << row.caption;
    }

    // Row 3, columns 3 and 5 hold nothing.
    for (const float x : { 829.5f, 1303.5f })
        EXPECT_EQ (canvas().getComponentAt (juce::Point<float> (x, 718.5f)), &canvas()) << x;

    auto* power = dynamic_cast<Editor::HeaderButton*> (control ("POWER"));
    ASSERT_NE (power, nullptr);
    EXPECT_EQ (power->getTooltip(), "Switch the whole plugin on or off");
}

bool samePixels (const juce::Image& a, const juce::Image& b)
{
    // Size and format have to match before the rows are compared, because the byte count per row
    // is taken from the first image and used on both.
    if (a.getBounds() != b.getBounds() || a.getFormat() != b.getFormat())
        return false;
    // Rows are compared one at a time over width times pixel stride, since the end of a row in
    // memory may hold padding that is not part of the picture.
    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData db (b, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < a.getHeight(); ++y)
        if (std::memcmp (da.getLinePointer (y), db.getLinePointer (y), static_cast<size_t> (a.getWidth() * da.pixelStride)) != 0)
            return false;
    return true;
}

// The sprite each control was given, or an invalid image for the power button.
juce::Image spriteOf (juce::Component& c)
{
    if (auto* knob = dynamic_cast<Editor::SpriteKnob*> (&c))
        return knob->getSprite();
    if (auto* toggle = dynamic_cast<Editor::SpriteToggle*> (&c))
        return toggle->getSprite();
    if (auto* choice = dynamic_cast<Editor::SpriteChoice*> (&c))
        return choice->getSprite();
    return {};
}

// The embedded bytes of a control's sprite file.
std::string spriteFileBytes (const ControlRow& row, juce::Component& c)
{
    // The file prefix follows from the kind of component, so a control built as the wrong kind
    // looks for a resource under the wrong name and comes back empty.
    const char* prefix = dynamic_cast<juce::Slider*> (&c) != nullptr     ? "knob_"
                         : dynamic_cast<juce::ComboBox*> (&c) != nullptr ? "choice_"
                                                                          : "toggle_";
    int size = 0;
    // Embedded resources are named after the file with the dot turned into an underscore: the
    // slider for ac30_drive_db reads knob_ac30_drive_db_png.
    const auto symbol = juce::String (prefix) + row.parameterId + "_png";
    const char* data = BinaryData::getNamedResource (symbol.toRawUTF8(), size);
    return data != nullptr ? std::string (data, static_cast<size_t> (size)) : std::string();
}

TEST_F (EditorFixture, EachControlShowsItsOwnSpriteDecodedOncePerDistinctFile)
{
    // Keeps the file bytes beside the image the control shows. Holding the images also keeps their
    // pixel data alive, so the pointer comparison at the end cannot be fooled by reused memory.
    std::vector<std::pair<std::string, juce::Image>> shown;
    for (const auto& row : controlRows)
    {
        auto* c = control (row.caption);
        ASSERT_NE (c, nullptr);
        const auto sprite = spriteOf (*c);
        if (juce::String (row.parameterId) == "enabled")
        {
            EXPECT_FALSE (sprite.isValid());
            continue;
        }
        const auto bytes = spriteFileBytes (row, *c);
        ASSERT_FALSE (bytes.empty()) << row.parameterId;
        // Decoded afresh from the bytes, not through the image cache, so the control's sprite is
        // compared with an independent copy.
        const auto expected = juce::ImageFileFormat::loadFrom (bytes.data(), bytes.size());
        EXPECT_TRUE (samePixels (sprite, expected)) << row.parameterId;
        shown.emplace_back (bytes, sprite);
    }

    // Byte-identical files (the knob strips) share one decoded image; different files never do.
    for (size_t i = 0; i < shown.size(); ++i)
        for (size_t j = i + 1; j < shown.size(); ++j)
            EXPECT_EQ (shown[i].second.getPixelData() == shown[j].second.getPixelData(), shown[i].first == shown[j].first)
                << i << " / " << j;
}

// What a control shows, in its parameter's plain units.
double shownValue (juce::Component& c)
{
    // Slider values are already in plain units. A list gives its zero-based row and a switch 0 or
    // 1, which are compared directly with the raw parameter value.
    if (auto* knob = dynamic_cast<juce::Slider*> (&c))
        return knob->getValue();
    if (auto* choice = dynamic_cast<juce::ComboBox*> (&c))
        return choice->getSelectedItemIndex();
    if (auto* button = dynamic_cast<juce::Button*> (&c))
        return button->getToggleState() ? 1.0 : 0.0;
    // Stands for a component of none of the three kinds.
    return -1.0;
}

// Host automation changes a parameter on the audio thread; the running window catches up on its own.
TEST_F (EditorFixture, HostAutomationFromAnotherThreadMovesEveryControl)
{
    for (const auto& row : controlRows)
    {
        auto& p = parameter (row.parameterId);
        auto* c = control (row.caption);
        ASSERT_NE (c, nullptr);
        // Going to 1 and then to 0 forces at least one visible move whatever the control showed at
        // first.
        for (const float normalised : { 1.0f, 0.0f, 0.25f })
        {
            // The thread is joined before the message loop runs, so the change is complete by then
            // and the wait covers only the window catching up. The wait gives up after 400 slices
            // of 5 ms, about two seconds.
            std::thread ([&p, normalised] { p.setValueNotifyingHost (normalised); }).join();
            EXPECT_TRUE (pumpUntil ([&] { return std::abs (shownValue (*c) - rawValue (row.parameterId)) < 1.0e-5; }))
                << row.parameterId << " at " << normalised << " shows " << shownValue (*c);
        }
    }
}

// Records what a parameter hears from its control: gesture starts, value changes and gesture ends.
struct GestureLog : juce::AudioProcessorParameter::Listener
{
    // Events are kept as one string in order of arrival: a gesture with two changes reads "[vv]".
    void parameterValueChanged (int, float) override { events += "v"; }
    void parameterGestureChanged (int, bool starting) override { events += starting ? "[" : "]"; }
    juce::String events;
};

TEST_F (EditorFixture, EachKindOfControlChangesItsParameterInsideAGesture)
{
    struct Case
    {
        const char* parameterId;
        const char* caption;
    };
    for (const auto& c : { Case { "ac30_drive_db", "Amp Drive" }, Case { "booster_on", "BC108 Booster" },
                           Case { "eq_position", "EQ Position" }, Case { "enabled", "POWER" } })
    {
        auto& p = parameter (c.parameterId);
        const float before = rawValue (c.parameterId);
        GestureLog log;
        // The log lives for one round of the loop, so it has to be removed from the parameter
        // before the round ends.
        p.addListener (&log);

        auto& target = *control (c.caption);
        const juce::Point<float> centre (static_cast<float> (target.getWidth()) * 0.5f, static_cast<float> (target.getHeight()) * 0.5f);
        if (auto* choice = dynamic_cast<juce::ComboBox*> (&target))
        {
            // What picking a row of the pop-up list does.
            choice->setSelectedItemIndex (1);
            // A combo box reports a new selection asynchronously, so nothing reaches the parameter
            // until the message loop runs. The switch and the knob act inside the mouse calls and
            // need no wait.
            pumpUntil ([&] { return log.events.isNotEmpty(); });
        }
        else if (dynamic_cast<juce::Slider*> (&target) != nullptr)
        {
            // Press, drag up by 22 pixels (a tenth of a knob's travel), release.
            target.mouseDown (mouseAt (target, centre));
            // Up is negative y. The press point is passed along as well, because a drag is
            // measured from where the button went down.
            target.mouseDrag (mouseAt (target, centre.translated (0.0f, -22.0f), 1, centre, true));
            target.mouseUp (mouseAt (target, centre.translated (0.0f, -22.0f), 1, centre, true));
        }
        else
        {
            // A click on a switch.
            target.mouseDown (mouseAt (target, centre));
            target.mouseUp (mouseAt (target, centre));
        }
        p.removeListener (&log);

        EXPECT_NE (rawValue (c.parameterId), before) << c.parameterId;
        // A single change, "[v]", meets both conditions. A change before the gesture opens or
        // after it closes, such as "v[v]" or "[v]v", does not.
        EXPECT_TRUE (log.events.startsWith ("[v") && log.events.endsWith ("v]")) << c.parameterId << ": " << log.events;
    }
    EXPECT_FLOAT_EQ (rawValue ("ac30_drive_db"), 4.0f);
}

TEST_F (EditorFixture, KnobDoubleClickIsLeftToTheValueDialog)
{
    int knobs = 0;
    for (auto* child : canvas().getChildren())
    {
        if (auto* knob = dynamic_cast<Editor::SpriteKnob*> (child))
        {
            ++knobs;
            EXPECT_FALSE (knob->isDoubleClickReturnEnabled()) << knob->getName();
        }
    }
    // The nine rows of size 133. Without this count the test would also pass if no child matched
    // the cast.
    EXPECT_EQ (knobs, 9);
}

TEST_F (EditorFixture, ResizingKeepsTheLimitsAndTheShape)
{
    EXPECT_TRUE (editor->isResizable());
    auto* limits = editor->getConstrainer();
    ASSERT_NE (limits, nullptr);
    EXPECT_DOUBLE_EQ (limits->getFixedAspectRatio(), 1424.0 / 812.0);

    bool hasCorner = false;
    for (auto* child : editor->getChildren())
        hasCorner = hasCorner || dynamic_cast<juce::ResizableCornerComponent*> (child) != nullptr;
    EXPECT_TRUE (hasCorner);

    const juce::Point<int> requests[] = { { 100, 100 }, { 712, 406 }, { 800, 800 }, { 1000, 300 }, { 1424, 812 },
                                          { 1500, 700 }, { 1780, 1015 }, { 3000, 2000 }, { 713, 1015 }, { 1779, 407 } };
    for (const auto& r : requests)
    {
        // Goes through the constrainer, as a host or corner resize would; plain setSize does not,
        // which the shape tests below make use of.
        editor->setBoundsConstrained ({ 0, 0, r.x, r.y });
        const int w = editor->getWidth();
        const int h = editor->getHeight();
        EXPECT_TRUE (w >= 712 && w <= 1780 && h >= 406 && h <= 1015) << r.x << "x" << r.y << " gave " << w << "x" << h;
        // Width and height are whole pixels, so the exact ratio can be missed by a rounding step.
        // One pixel of width is allowed for it.
        EXPECT_LE (std::abs (w - static_cast<int> (std::lround (h * 1424.0 / 812.0))), 1) << w << "x" << h;
        // Both axes take their scale from the width, so the artwork is never stretched by the
        // rounded height. The zero offsets below keep the canvas in the window's top left corner.
        EXPECT_FLOAT_EQ (canvas().getTransform().mat00, static_cast<float> (w) / 1424.0f);
        EXPECT_FLOAT_EQ (canvas().getTransform().mat11, static_cast<float> (w) / 1424.0f);
        EXPECT_FLOAT_EQ (canvas().getTransform().mat02, 0.0f);
        EXPECT_FLOAT_EQ (canvas().getTransform().mat12, 0.0f);
    }

    // Far too small and far too large requests end at the limits: 712 / 1424 = 0.5 and 1780 / 1424
    // = 1.25.
    editor->setBoundsConstrained ({ 0, 0, 10, 10 });
    EXPECT_FLOAT_EQ (canvas().getTransform().mat00, 0.5f);
    editor->setBoundsConstrained ({ 0, 0, 5000, 5000 });
    EXPECT_FLOAT_EQ (canvas().getTransform().mat00, 1.25f);
}

// The timer ticks of a quarter of a second, after which the window checks its shape.
void quarterSecond (Editor& editor)
{
    // Calls the callback directly, without waiting. The running timer adds no ticks of its own as
    // long as the test does not run the message loop.
    for (int tick = 0; tick < Editor::ticksPerShapeCheck; ++tick)
        editor.timerCallback();
}

TEST_F (EditorFixture, TimerRestoresAWrongShapeDuringTheFirstTwoSeconds)
{
    // A position away from the origin shows that restoring the shape leaves the window where it
    // was.
    editor->setTopLeftPosition (30, 40);
    editor->setSize (1068, 700);
    // Nine ticks, one short of a check, so the wrong height must still stand.
    for (int tick = 1; tick < Editor::ticksPerShapeCheck; ++tick)
        editor->timerCallback();
    EXPECT_EQ (editor->getHeight(), 700) << "checked before a quarter of a second";
    editor->timerCallback();
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (30, 40, 1068, 609));

    // A right shape at another size is left alone.
    editor->setSize (1424, 812);
    quarterSecond (*editor);
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (30, 40, 1424, 812));

    // Six more checks make eight, two seconds; a wrong shape on the last one is still caught.
    for (int check = 0; check < 5; ++check)
        quarterSecond (*editor);
    // Seven checks are used up here: one for the first repair, one for the right shape and five in
    // the loop. A square window comes back at the default size, not at a height worked out from
    // its width of 900.
    editor->setSize (900, 900);
    quarterSecond (*editor);
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (30, 40, 1068, 609));

    // The eight checks are spent, so the same wrong shape that was repaired at the start now
    // stays.
    editor->setSize (1068, 700);
    for (int check = 0; check < 4; ++check)
        quarterSecond (*editor);
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (30, 40, 1068, 700));
}

TEST_F (EditorFixture, ZeroHeightCountsAsTheRightShape)
{
    // A height of zero has no width-to-height ratio to compare, so the check has to leave such a
    // window as it is.
    editor->setSize (1068, 0);
    quarterSecond (*editor);
    EXPECT_EQ (editor->getHeight(), 0);
}

juce::Colour over (juce::Colour base, juce::Colour paint, int alpha)
{
    // Turns an alpha of 0 ... 255 into a mixing fraction. Black at 140 is about 0.55, so a channel
    // of 100 drops to about 45.
    return base.interpolatedWith (paint, static_cast<float> (alpha) / 255.0f);
}

bool near (juce::Colour a, juce::Colour b, int tolerance)
{
    // The tolerance is inclusive and holds for each channel separately; alpha is not compared.
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
           && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}

TEST_F (EditorFixture, FullSizeSnapshotShowsArtworkSeparatorsAndCaptions)
{
    // At full size one window pixel is one design pixel, so the snapshot can be compared with the
    // background image at the same coordinates.
    editor->setSize (1424, 812);
    const auto shot = editor->createComponentSnapshot ({ 0, 0, 1424, 812 }, true, 1.0f);
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile ("editor_snapshot_1424x812.png");
    // A file output stream appends to an existing file, so the last run's picture has to go first.
    // The inner block closes the stream once the image is written.
    file.deleteFile();
    {
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk());
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (shot, out));
    }

    const auto background = embeddedImage ("background_onepage.png");
    const auto accent = juce::Colour (EditorPalette::accentColour);
    for (const int y : { 248, 436, 624 })
        for (const int x : { 400, 712, 1000 })
        {
            // Each separator is two rows: the accent colour at alpha 89, then black at alpha 140
            // right below it. The margin of 3 absorbs rounding in the blend.
            EXPECT_TRUE (near (shot.getPixelAt (x, y), over (background.getPixelAt (x, y), accent, 89), 3)) << x << ", " << y;
            EXPECT_TRUE (near (shot.getPixelAt (x, y + 1), over (background.getPixelAt (x, y + 1), juce::Colours::black, 140), 3));
        }
    // Above the first row of controls there is no separator, so these two pixels must be the bare
    // background exactly.
    EXPECT_EQ (shot.getPixelAt (712, 60), background.getPixelAt (712, 60));
    EXPECT_EQ (shot.getPixelAt (712, 61), background.getPixelAt (712, 61));

    // Gold lettering of "BOOSTER" starts at x = 14 in the band 66 ... 82, and nothing is painted left of it.
    int lettering = 0, leftOfCaption = 0;
    for (int y = 66; y < 82; ++y)
        for (int x = 0; x < 60; ++x)
        {
            const auto painted = shot.getPixelAt (x, y);
            // A wider margin than for the separators, so that only clearly painted pixels count as
            // lettering.
            const bool differs = ! near (painted, background.getPixelAt (x, y), 8);
            (x < 14 ? leftOfCaption : lettering) += differs ? 1 : 0;
        }
    EXPECT_GT (lettering, 40);
    EXPECT_EQ (leftOfCaption, 0);
}

TEST (EditorLifetime, OpeningAndClosingWhileAudioRunsLeavesNothingBehind)
{
    OskaroAC30SIMTelvaneAudioProcessor processor;
    processor.prepareToPlay (48000.0, 256);
    // Counted before the first window opens, as the baseline for the check at the end.
    const int desktopWindows = juce::Desktop::getInstance().getNumComponents();

    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };
    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        while (! stop)
        {
            // The processor writes its output into the same buffer, so without clearing, each
            // block would be fed the previous one's result.
            buffer.clear();
            processor.processBlock (buffer, midi);
            ++blocks;
        }
    });

    for (int round = 0; round < 50; ++round)
    {
        const int blocksBefore = blocks;
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        // Steps through 0, 0.25, 0.5, 0.75 and 1, so the parameter changes in every round while a
        // window is open; round 7 gives 2 / 4 = 0.5.
        processor.getParameterTree().getParameter ("output_db")->setValueNotifyingHost (static_cast<float> (round % 5) / 4.0f);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
        processor.editorBeingDeleted (editor.get());
        editor.reset();
        // The audio thread keeps going while windows come and go.
        EXPECT_TRUE (pumpUntil ([&] { return blocks > blocksBefore; })) << round;
    }

    // The thread uses the processor and both atomics by reference, so it must have finished before
    // the test returns and destroys them.
    stop = true;
    audio.join();
    EXPECT_EQ (processor.getActiveEditor(), nullptr);
    EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), desktopWindows);
}
} // namespace
