// The editor on a real desktop window, painted through the window system as a host shows it:
// opening it (construction, then the first paint reaching the screen), a full repaint, a knob
// being dragged, a resize by the corner and the repaint when the corner is let go, at the default
// 75 % and at 100 % of the design size.
// Each figure is reported in wall and CPU time; the first open in a process runs in a child.

#include "DesktopHost.h"
#include "PhaseClock.h"
#include "OskaroPluginEditor.h"
#include "PluginProcessor.h"

#include <juce_events/juce_events.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace torvell::bench
{

using desktop::DesktopHost;
using desktop::waitForDisplayServer;

namespace
{

// Window width for a scale given in percent of the 1424 x 812 design.
juce::Point<int> sizeAtPercent (int percent) { return { 1424 * percent / 100, 812 * percent / 100 }; }

struct PhaseTotals
{
    double wallMs = 0.0;
    double cpuMs = 0.0;
    double worstWallMs = 0.0;
    double worstCpuMs = 0.0;
    double pageFaults = 0.0;

    void add (const PhaseClock& clock)
    {
        const double wall = clock.wallMs();
        const double cpu = clock.cpuMs();
        wallMs += wall;
        cpuMs += cpu;
        pageFaults += clock.pageFaults();
        worstWallMs = juce::jmax (worstWallMs, wall);
        worstCpuMs = juce::jmax (worstCpuMs, cpu);
    }

    void reportWorst (benchmark::State& state, const std::string& name) const
    {
        state.counters["worst_" + name + "_wall_ms"] = worstWallMs;
        state.counters["worst_" + name + "_cpu_ms"] = worstCpuMs;
    }

    void report (benchmark::State& state, const std::string& name) const
    {
        const auto perIteration = benchmark::Counter::kAvgIterations;
        state.counters[name + "_wall_ms"] = benchmark::Counter (wallMs, perIteration);
        state.counters[name + "_cpu_ms"] = benchmark::Counter (cpuMs, perIteration);
        state.counters[name + "_page_faults"] = benchmark::Counter (pageFaults, perIteration);
    }
};

struct DesktopRig
{
    juce::ScopedJuceInitialiser_GUI gui;
    OskaroAC30SIMTelvaneAudioProcessor processor;

    std::unique_ptr<juce::AudioProcessorEditor> open (int percent)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
        const auto size = sizeAtPercent (percent);
        if (editor->getWidth() != size.x)
            editor->setSize (size.x, size.y);
        return editor;
    }
};

// A later open: construction, then the first paint on the desktop (the images still decoded).
void desktopOpen (benchmark::State& state)
{
    DesktopRig rig;
    const int percent = static_cast<int> (state.range (0));
    rig.open (percent); // the first open of the process is measured by the child-process case
    PhaseTotals construction, firstPaint;
    for (auto _ : state)
    {
        const PhaseClock whole;
        const PhaseClock constructing;
        auto editor = rig.open (percent);
        construction.add (constructing);

        const PhaseClock painting;
        {
            DesktopHost host (*editor);
            host.flushToScreen();
            firstPaint.add (painting);
            state.SetIterationTime (whole.wallMs() * 1.0e-3);
            state.PauseTiming();
        }
        editor.reset();
        state.ResumeTiming();
    }
    construction.report (state, "construct");
    firstPaint.report (state, "first_paint");
}

// The first open in a fresh process, timed by the probe program: nothing decoded, no glyphs cached.
// This process stays connected to the display server meanwhile, as a desktop session's programs
// do: a server left without clients resets itself (keyboard maps compiled again, screen cleared),
// and would do so as each probe exits, while the next one opens.
void desktopFirstOpen (benchmark::State& state)
{
    DesktopRig rig;
    waitForDisplayServer();
    const auto percent = juce::String (state.range (0));
    PhaseTotals construction, firstPaint;
    double constructCpu = 0.0, paintCpu = 0.0;
    for (auto _ : state)
    {
        juce::ChildProcess probe;
        const auto program = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getSiblingFile ("bench_editor_first_open");
        if (! probe.start (juce::StringArray { program.getFullPathName(), percent }, juce::ChildProcess::wantStdOut))
        {
            state.SkipWithError ("the first-open probe did not start");
            return;
        }
        const auto figures = juce::StringArray::fromTokens (probe.readAllProcessOutput(), " \n", "");
        if (probe.getExitCode() != 0 || figures.size() < 4)
        {
            state.SkipWithError ("the first-open probe failed");
            return;
        }
        construction.wallMs += figures[0].getDoubleValue();
        constructCpu += figures[1].getDoubleValue();
        firstPaint.wallMs += figures[2].getDoubleValue();
        paintCpu += figures[3].getDoubleValue();
        if (figures.size() >= 6)
        {
            construction.pageFaults += figures[4].getDoubleValue();
            firstPaint.pageFaults += figures[5].getDoubleValue();
        }
        state.SetIterationTime ((figures[0].getDoubleValue() + figures[2].getDoubleValue()) * 1.0e-3);
    }
    construction.cpuMs = constructCpu;
    firstPaint.cpuMs = paintCpu;
    construction.report (state, "construct");
    firstPaint.report (state, "first_paint");
}

// The host asks for the whole window again.
void desktopFullRepaint (benchmark::State& state)
{
    DesktopRig rig;
    auto editor = rig.open (static_cast<int> (state.range (0)));
    DesktopHost host (*editor);
    host.flushToScreen();
    PhaseTotals repaint;
    for (auto _ : state)
    {
        const PhaseClock clock;
        editor->repaint();
        host.flushToScreen();
        repaint.add (clock);
        state.SetIterationTime (clock.wallMs() * 1.0e-3);
    }
    repaint.report (state, "repaint");
}

// The pointer holds the "Amp Drive" knob and moves a little more than one film-strip frame per
// step, up and back down, with the value readout showing as it does under a dragging pointer.
void desktopKnobDrag (benchmark::State& state)
{
    DesktopRig rig;
    const int percent = static_cast<int> (state.range (0));
    auto editor = rig.open (percent);
    DesktopHost host (*editor);
    host.flushToScreen();

    const float scale = static_cast<float> (percent) / 100.0f;
    const juce::Point<float> centre ((289.0f + 66.5f) * scale, (276.0f + 66.5f) * scale);
    host.pointer (centre, false);
    host.pointer (centre, true);
    host.flushToScreen();

    PhaseTotals frame;
    int step = 0;
    for (auto _ : state)
    {
        // 40 steps up, 40 back down: the knob keeps moving and stays inside its travel.
        const int offset = step < 40 ? step : 80 - step;
        step = (step + 1) % 80;
        host.pointer (centre.translated (0.0f, -2.5f * static_cast<float> (offset) * scale), true);

        const PhaseClock clock;
        host.flushToScreen();
        frame.add (clock);
        state.SetIterationTime (clock.wallMs() * 1.0e-3);
    }
    host.pointer (centre, false);
    frame.report (state, "frame");
}

// Where a corner drag puts the window: the pointer moves the width and the height together, at
// the design's shape, as the constrainer would leave them. (Handing it a shape it must correct
// lets it keep either edge, which can jump the window to the far end of the range in one step.)
juce::Rectangle<int> dragBounds (int width) { return { 0, 0, width, juce::roundToInt (width * 812.0 / 1424.0) }; }

// Dragging the corner: every step is a new size, and so a new scale. The drag starts at the size
// the window opens at, goes down to the smallest size the limits allow, up to the largest and
// back, 12 pixels of width per step, so its first steps are the process's first drag.
void desktopResize (benchmark::State& state)
{
    DesktopRig rig;
    auto editor = rig.open (75);
    DesktopHost host (*editor);
    host.flushToScreen();

    // With TORVELL_RESIZE_STEPS set, every step is listed on stderr: which sizes cost what.
    const bool listSteps = std::getenv ("TORVELL_RESIZE_STEPS") != nullptr;
    int step = 0;
    PhaseTotals frame;
    int width = editor->getWidth(), direction = -1;
    for (auto _ : state)
    {
        width = juce::jlimit (712, 1780, width + 12 * direction);
        if (width == 1780 || width == 712)
            direction = -direction;
        const PhaseClock clock;
        editor->setBoundsConstrained (dragBounds (width));
        host.flushToScreen();
        frame.add (clock);
        if (listSteps)
            std::fprintf (stderr, "step %d: %d x %d, %.2f ms CPU, %.2f ms wall\n", step++, editor->getWidth(), editor->getHeight(), clock.cpuMs(), clock.wallMs());
        state.SetIterationTime (clock.wallMs() * 1.0e-3);
    }
    frame.report (state, "frame");
    frame.reportWorst (state, "frame");
}

// The corner let go: a short drag to a new size, then the timer ticks until the size has held, and
// the window repaints properly at the size the drag ended at, a band per tick for a large window.
// Each of those repaints is timed ("repaint"), and all of them together ("settle").
void desktopResizeSettle (benchmark::State& state)
{
    DesktopRig rig;
    auto editor = rig.open (75);
    auto* window = dynamic_cast<OskaroPluginEditor*> (editor.get());
    if (window == nullptr)
    {
        state.SkipWithError ("the designed editor is not in this build");
        return;
    }
    DesktopHost host (*editor);
    host.flushToScreen();

    const bool listSteps = std::getenv ("TORVELL_RESIZE_STEPS") != nullptr;
    PhaseTotals repaint, settle;
    int repaints = 0;
    int width = 712;
    for (auto _ : state)
    {
        width = 712 + (width - 712 + 97) % (1780 - 12 - 712); // sizes spread over the whole range
        for (const int step : { 0, 12 })
        {
            editor->setBoundsConstrained (dragBounds (width + step));
            host.flushToScreen();
        }
        for (int tick = 1; tick < SizeSettling::settleTicks; ++tick)
            window->timerCallback();

        const PhaseClock whole;
        do
        {
            const PhaseClock clock;
            window->timerCallback();
            host.flushToScreen();
            repaint.add (clock);
            ++repaints;
            if (listSteps)
                std::fprintf (stderr, "settle: %d x %d, %.2f ms CPU, %.2f ms wall\n", editor->getWidth(), editor->getHeight(),
                              clock.cpuMs(), clock.wallMs());
        } while (window->isRefiningAfterDrag());
        settle.add (whole);
        state.SetIterationTime (whole.wallMs() * 1.0e-3);
    }
    // Per repaint, not per settle.
    state.counters["repaint_wall_ms"] = repaint.wallMs / juce::jmax (1, repaints);
    state.counters["repaint_cpu_ms"] = repaint.cpuMs / juce::jmax (1, repaints);
    repaint.reportWorst (state, "repaint");
    settle.report (state, "settle");
}

void percents (benchmark::internal::Benchmark* b) { b->Arg (75)->Arg (100)->UseManualTime()->Unit (benchmark::kMillisecond); }

BENCHMARK (desktopFirstOpen)->Name ("Editor/desktop_first_open")->Apply (percents)->Iterations (3);
BENCHMARK (desktopOpen)->Name ("Editor/desktop_open")->Apply (percents);
BENCHMARK (desktopFullRepaint)->Name ("Editor/desktop_full_repaint")->Apply (percents);
BENCHMARK (desktopKnobDrag)->Name ("Editor/desktop_knob_drag")->Apply (percents);
BENCHMARK (desktopResize)->Name ("Editor/desktop_resize")->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (210);
BENCHMARK (desktopResizeSettle)->Name ("Editor/desktop_resize_settle")->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (40);

} // namespace

} // namespace torvell::bench
