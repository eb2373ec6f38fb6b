// Opens the editor once in a fresh process, as the first window a host opens, and prints the
// construction and the first paint on the desktop in milliseconds: wall, CPU, wall, CPU; then the
// page faults of each.
// The argument is the window size in percent of the design (75 by default).

#include "DesktopHost.h"
#include "PhaseClock.h"
#include "PluginProcessor.h"

#include <juce_events/juce_events.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

int main (int argc, char** argv)
{
    const int percent = argc > 1 ? std::atoi (argv[1]) : 75;
    juce::ScopedJuceInitialiser_GUI gui;
    OskaroAC30SIMTelvaneAudioProcessor processor;

    const torvell::bench::PhaseClock constructing;
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    if (percent != 75)
        editor->setSize (1424 * percent / 100, 812 * percent / 100);
    const double constructWall = constructing.wallMs();
    const double constructCpu = constructing.cpuMs();
    const double constructFaults = constructing.pageFaults();

    const torvell::bench::PhaseClock painting;
    torvell::desktop::DesktopHost host (*editor);
    host.flushToScreen();
    std::printf ("%.3f %.3f %.3f %.3f %.0f %.0f\n", constructWall, constructCpu, painting.wallMs(), painting.cpuMs(), constructFaults,
                 painting.pageFaults());
    return 0;
}
