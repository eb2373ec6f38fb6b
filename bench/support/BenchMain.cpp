#include "isa/FloatingPointModes.h"
#include "isa/InstructionSet.h"

#include <benchmark/benchmark.h>

#include <cstdio>

#ifndef TORVELL_BENCH_BUILD_TYPE
#define TORVELL_BENCH_BUILD_TYPE "unknown"
#endif

// Runs every benchmark registered in this program with flush-to-zero and denormals-are-zero set,
// as the plug-in's audio callback runs the engine. `--path=NAME` ("baseline", "avx2Fma",
// "avx512") holds every stage to that instruction set's loops, as on a processor with nothing
// newer, and refuses to run where this build or this processor lacks the set; `--baseline-path` is
// `--path=baseline`.
int main (int argc, char** argv)
{
    int kept = 1;
    for (int i = 1; i < argc; ++i)
    {
        const char* name = torvell::pathNamedBy (argv[i]);
        if (name == nullptr)
        {
            argv[kept++] = argv[i];
            continue;
        }
        if (const char* why = torvell::holdToPathNamed (name))
        {
            std::fprintf (stderr, "%s: no %s path: %s\n", argv[0], name, why);
            return 1;
        }
    }
    argc = kept;

    torvell::writeFloatingPointControl (torvell::readFloatingPointControl() | torvell::flushSubnormalsBits);
    benchmark::AddCustomContext ("torvell_build_type", TORVELL_BENCH_BUILD_TYPE);
    benchmark::AddCustomContext ("torvell_path", torvell::nameOf (torvell::chosenInstructionSet()));
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
