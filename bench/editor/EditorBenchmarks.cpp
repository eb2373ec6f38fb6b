// Opening the plug-in window: editor construction with its images decoded from the embedded PNGs
// (the framework's image cache emptied before each one, as on the first open in a process), the same with the
// images still cached (a later open), and the first paint of the whole window into an image.

#include "PluginProcessor.h"

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <benchmark/benchmark.h>

#include <memory>

#if __has_include("OskaroPluginEditor.h")
#include "OskaroPluginEditor.h"
#define TORVELL_BENCH_HAS_EDITOR 1
#endif

namespace torvell::bench
{

namespace
{

#if TORVELL_BENCH_HAS_EDITOR

// The framework's message system and one processor, whose designed window each iteration opens.
struct EditorRig
{
    juce::ScopedJuceInitialiser_GUI gui;
    OskaroAC30SIMTelvaneAudioProcessor processor;

    // The designed window, or null when the build still has a stand-in editor.
    std::unique_ptr<juce::AudioProcessorEditor> open()
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
        if (dynamic_cast<OskaroPluginEditor*> (editor.get()) == nullptr)
            return nullptr;
        return editor;
    }

    bool skipUnlessDesigned (benchmark::State& state)
    {
        if (open() != nullptr)
            return false;
        state.SkipWithError ("the designed editor is not in this build");
        return true;
    }
};

void editorOpen (benchmark::State& state, bool imagesCached)
{
    EditorRig rig;
    if (rig.skipUnlessDesigned (state))
        return;
    for (auto _ : state)
    {
        state.PauseTiming();
        if (! imagesCached)
            juce::ImageCache::releaseUnusedImages();
        state.ResumeTiming();

        auto editor = rig.open();
        benchmark::DoNotOptimize (editor.get());

        state.PauseTiming();
        editor.reset();
        state.ResumeTiming();
    }
}

void firstPaint (benchmark::State& state)
{
    EditorRig rig;
    if (rig.skipUnlessDesigned (state))
        return;
    for (auto _ : state)
    {
        state.PauseTiming();
        auto editor = rig.open();
        state.ResumeTiming();

        auto snapshot = editor->createComponentSnapshot (editor->getLocalBounds());
        benchmark::DoNotOptimize (snapshot.getPixelData());

        state.PauseTiming();
        editor.reset();
        state.ResumeTiming();
    }
}

BENCHMARK_CAPTURE (editorOpen, images_decoded, false)->Name ("Editor/construct_images_decoded")->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (editorOpen, images_cached, true)->Name ("Editor/construct_images_cached")->Unit (benchmark::kMillisecond);
BENCHMARK (firstPaint)->Name ("Editor/first_paint")->Unit (benchmark::kMillisecond);

#else

void editorMissing (benchmark::State& state) { state.SkipWithError ("the designed editor is not in this build"); }
BENCHMARK (editorMissing)->Name ("Editor/construct_images_decoded");

#endif

} // namespace

} // namespace torvell::bench
