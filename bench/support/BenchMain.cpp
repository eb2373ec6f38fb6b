#include "isa/FloatingPointModes.h"
#include "isa/InstructionSet.h"

#include <benchmark/benchmark.h>

#include <cstring>

#ifndef TORVELL_BENCH_BUILD_TYPE
#define TORVELL_BENCH_BUILD_TYPE "unknown"
#endif

// Runs every benchmark registered in this program with flush-to-zero and denormals-are-zero set,
// as the plug-in's audio callback runs the engine. `--baseline-path` holds every stage to its
// baseline loops, as on a processor without AVX2 and FMA.
int main (int argc, char** argv)
{
    int kept = 1;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp (argv[i], "--baseline-path") == 0)
            torvell::capInstructionSet (torvell::InstructionSet::baseline);
        else
            argv[kept++] = argv[i];
    }
    argc = kept;

    torvell::writeFloatingPointControl (torvell::readFloatingPointControl() | torvell::flushSubnormalsBits);
    benchmark::AddCustomContext ("torvell_build_type", TORVELL_BENCH_BUILD_TYPE);
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
