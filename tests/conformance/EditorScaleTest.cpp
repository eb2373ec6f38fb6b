#include "EditorDisplay.h"
#include "HostedPlugin.h"

#include <string>

namespace conformance
{
namespace
{

// A host moves the plug-in's window between displays of different scales, back and forth. The
// window keeps its size in the plug-in's own pixels: at every scale it is the opening 1068 x 609
// times the scale (up to rounding), and exactly 1068 x 609 whenever it is back at 1:1, however
// often the scale changed.
TEST (Editor, KeepsItsSizeWhileTheDisplayScaleChangesBackAndForth)
{
    ASSERT_TRUE (prepareDisplay()) << "the test command provides a display through xvfb-run";
    HostedPlugin plugin (48000.0, 256);
    auto editor = plugin.openEditor();
    ASSERT_NE (editor, nullptr);
    auto* messages = juce::MessageManager::getInstance();
    messages->runDispatchLoopUntil (50);
    ASSERT_EQ (editor->getWidth(), 1068);
    ASSERT_EQ (editor->getHeight(), 609);

    const float scales[] = { 1.25f, 1.0f, 1.5f, 1.0f, 1.75f, 1.25f, 2.0f, 1.5f, 1.0f, 1.25f, 1.75f, 1.0f };
    for (const float scale : scales)
    {
        editor->setScaleFactor (scale);
        messages->runDispatchLoopUntil (30);
        const auto where = "at scale " + std::to_string (scale);
        // The host's window holds the plug-in's pixels times the scale, rounded either way.
        const int slack = scale == 1.0f ? 0 : 1;
        EXPECT_NEAR (editor->getWidth(), 1068.0f * scale, slack) << where;
        EXPECT_NEAR (editor->getHeight(), 609.0f * scale, slack) << where;
    }
    editor.reset();
    messages->runDispatchLoopUntil (20);
}

} // namespace
} // namespace conformance
