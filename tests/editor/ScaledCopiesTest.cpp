#include "OskaroPluginEditor.h"
#include "PluginProcessor.h"

#include <gtest/gtest.h>

#include <memory>

// The copies of the artwork made at the window's scale: one set for the scale in use, about as
// large as the window itself, dropped when the scale changes. The canvas's copy, which later
// windows share, is made by the first paint at a scale; the controls' by the second. These are the
// copies of a settled window: the size has held long enough for a corner drag to have ended.
namespace
{
TEST (ScaledCopies, OneSetForTheScaleInUseDroppedWhenTheScaleChanges)
{
    OskaroAC30SIMTelvaneAudioProcessor processor;
    std::unique_ptr<OskaroPluginEditor> editor (dynamic_cast<OskaroPluginEditor*> (processor.createEditor()));
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->scaledImageBytes(), 0u); // nothing is made before the first paint

    const auto paintedAt = [&editor] (int width, int height) {
        editor->setSize (width, height);
        for (int tick = 0; tick < SizeSettling::settleTicks; ++tick)
            editor->timerCallback();
        editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
        return editor->scaledImageBytes();
    };
    const auto paintedTwiceAt = [&paintedAt] (int width, int height) {
        paintedAt (width, height);
        return paintedAt (width, height);
    };
    const auto windowBytes = [] (int width, int height) { return static_cast<std::size_t> (width) * static_cast<std::size_t> (height) * 4; };

    const auto canvasBytes = [] (int width, int height) { return static_cast<std::size_t> (width) * static_cast<std::size_t> (height) * 3; };
    const auto firstAtDefault = paintedAt (1068, 609); // the canvas's copy, the controls drawn straight from the artwork
    EXPECT_GE (firstAtDefault, canvasBytes (1068, 609));
    EXPECT_LT (firstAtDefault, canvasBytes (1068, 609) * 11 / 10);

    const auto atDefault = paintedAt (1068, 609);
    EXPECT_GT (atDefault, firstAtDefault);
    EXPECT_GT (atDefault, windowBytes (1068, 609) / 2);
    EXPECT_LT (atDefault, windowBytes (1068, 609) * 2);
    EXPECT_EQ (paintedAt (1068, 609), atDefault); // the same scale again makes nothing new

    const auto firstAtLargest = paintedAt (1780, 1015); // a new scale drops the copies of the old one
    EXPECT_GE (firstAtLargest, canvasBytes (1780, 1015));
    EXPECT_LT (firstAtLargest, canvasBytes (1780, 1015) * 11 / 10);
    const auto atLargest = paintedAt (1780, 1015);
    EXPECT_GT (atLargest, atDefault);
    EXPECT_LT (atLargest, windowBytes (1780, 1015) * 2);

    EXPECT_EQ (paintedTwiceAt (1068, 609), atDefault);
}

// A paint of part of the window at a scale already painted (a band repainted after a drag, the area
// around a knob) draws that part from the artwork: the copy of the whole canvas, about the size of
// the window, is made only by a paint of the whole window.
TEST (ScaledCopies, APaintOfPartOfTheWindowLeavesTheCanvasCopyToAPaintOfTheWhole)
{
    OskaroAC30SIMTelvaneAudioProcessor processor;
    std::unique_ptr<OskaroPluginEditor> editor (dynamic_cast<OskaroPluginEditor*> (processor.createEditor()));
    ASSERT_NE (editor, nullptr);
    // A scale no other window has used, so that no copy is taken over from a closed one.
    editor->setSize (1130, 644);
    for (int tick = 0; tick < SizeSettling::settleTicks; ++tick)
        editor->timerCallback();

    editor->createComponentSnapshot ({ 0, 0, 1130, 300 }, true, 1.0f);
    const auto afterPart = editor->scaledImageBytes(); // copies of the controls wholly inside, at most
    editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
    const auto afterWhole = editor->scaledImageBytes();
    EXPECT_GT (afterWhole - afterPart, static_cast<std::size_t> (1130 * 644 * 3) * 9 / 10);
}
} // namespace
