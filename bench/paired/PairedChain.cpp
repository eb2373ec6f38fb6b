// Two builds of the engine in one process, timed in turn: the full chain of each LV2 binary at
// every setting, rate and block size of the comparison, round after round, the order of the two
// swapped each round so that a change of load between them falls on both alike.
//   bench_paired OLD/torvell.so NEW/torvell.so [--rounds N] [--seconds S]
// Prints CPU time per stereo frame of each build (median over the rounds) and the ratio old / new
// (median and range over the rounds), with the load average before and after.

#include "EngineRig.h"
#include "FrameCounters.h"
#include "Lv2Library.h"
#include "isa/FloatingPointModes.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{

using torvell::bench::ChainSetting;
using torvell::bench::EngineRig;

struct Case
{
    ChainSetting setting;
    double rate;
    uint32_t block;
};

std::vector<Case> comparisonCases()
{
    std::vector<Case> cases;
    for (ChainSetting s : { ChainSetting::defaults, ChainSetting::everythingOn })
        for (double rate : { 48000.0, 96000.0 })
            for (uint32_t block : { 64u, 128u, 1024u })
                cases.push_back ({ s, rate, block });
    return cases;
}

// CPU nanoseconds per stereo frame of a fresh instance, run for at least `seconds` of CPU time
// after its settling.
double nanosecondsPerFrame (const LV2_Descriptor* engine, const Case& c, double seconds)
{
    EngineRig rig (c.setting, c.rate, engine);
    for (int i = 0; i < 16; ++i)
        rig.runBlock (c.block);
    const double start = torvell::bench::threadCpuNanoseconds();
    double elapsed = 0.0;
    double frames = 0.0;
    while (elapsed < seconds * 1.0e9)
    {
        for (int i = 0; i < 64; ++i)
            rig.runBlock (c.block);
        frames += 64.0 * c.block;
        elapsed = torvell::bench::threadCpuNanoseconds() - start;
    }
    return elapsed / frames;
}

double median (std::vector<double> v)
{
    std::sort (v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

std::string loadAverage()
{
    std::ifstream in ("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

const LV2_Descriptor* firstDescriptor (const torvell::test::Lv2Library& library, const char* path)
{
    const LV2_Descriptor* d = library.entry != nullptr ? library.entry (0) : nullptr;
    if (d == nullptr)
        std::fprintf (stderr, "bench_paired: %s has no LV2 descriptor (%s)\n", path, dlerror());
    return d;
}

} // namespace

int main (int argc, char** argv)
{
    std::vector<const char*> paths;
    int rounds = 5;
    double seconds = 0.3;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp (argv[i], "--rounds") == 0 && i + 1 < argc)
            rounds = std::max (1, std::atoi (argv[++i]));
        else if (std::strcmp (argv[i], "--seconds") == 0 && i + 1 < argc)
            seconds = std::max (0.01, std::atof (argv[++i]));
        else
            paths.push_back (argv[i]);
    }
    if (paths.size() != 2)
    {
        std::fprintf (stderr, "usage: bench_paired OLD.so NEW.so [--rounds N] [--seconds S]\n");
        return 2;
    }
    const torvell::test::Lv2Library oldLibrary (paths[0]);
    const torvell::test::Lv2Library newLibrary (paths[1]);
    const LV2_Descriptor* engines[2] = { firstDescriptor (oldLibrary, paths[0]), firstDescriptor (newLibrary, paths[1]) };
    if (engines[0] == nullptr || engines[1] == nullptr)
        return 1;

    // As the plug-in's audio callback runs the engine; an engine that sets them itself keeps them.
    torvell::writeFloatingPointControl (torvell::readFloatingPointControl() | torvell::flushSubnormalsBits);

    const std::vector<Case> cases = comparisonCases();
    std::vector<std::vector<double>> times[2];
    times[0].resize (cases.size());
    times[1].resize (cases.size());
    const std::string loadBefore = loadAverage();
    for (int r = 0; r < rounds; ++r)
        for (size_t k = 0; k < cases.size(); ++k)
            for (int turn = 0; turn < 2; ++turn)
            {
                const int side = (r % 2 == 0) ? turn : 1 - turn;
                times[side][k].push_back (nanosecondsPerFrame (engines[side], cases[k], seconds));
            }

    std::printf ("old: %s\nnew: %s\n%d rounds of %.2f s CPU each; load average before %s, after %s\n", paths[0],
                 paths[1], rounds, seconds, loadBefore.c_str(), loadAverage().c_str());
    std::printf ("%-14s %6s %6s %9s %9s %7s %15s\n", "setting", "kHz", "block", "old ns", "new ns", "ratio", "range");
    for (size_t k = 0; k < cases.size(); ++k)
    {
        std::vector<double> ratios;
        for (int r = 0; r < rounds; ++r)
            ratios.push_back (times[0][k][static_cast<size_t> (r)] / times[1][k][static_cast<size_t> (r)]);
        std::printf ("%-14s %6.0f %6u %9.1f %9.1f %6.2fx %6.2f to %5.2f\n", torvell::bench::settingName (cases[k].setting),
                     cases[k].rate / 1000.0, cases[k].block, median (times[0][k]), median (times[1][k]), median (ratios),
                     *std::min_element (ratios.begin(), ratios.end()), *std::max_element (ratios.begin(), ratios.end()));
    }
    return 0;
}
