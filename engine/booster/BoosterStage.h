#pragma once

#include "Ramps.h"
#include "MaxRunFrames.h"
#include "booster/BoosterModelKernels.h"
#include "booster/MorphPreFilter.h"
#include "booster/TransistorStage.h"

#include <cstdint>

namespace torvell
{

// One channel of the treble booster: optional "Sonic Morph" pre-filter, the 4x-oversampled
// transistor model, and the input gain, output gain and on/off mix ramps around them.
struct BoosterStage
{
    MorphPreFilter preFilter;
    TransistorStage transistor;

    GainRamp inputGain;
    GainRamp outputGain;
    LinearRamp mix;

    // The model loop for the processor's instruction set, chosen by prepare.
    BoosterModelKernels modelLoops = kernelsFor<BoosterModelKernels> (InstructionSet::baseline);

    // Model rate 4 x max(hostRate, 1); ramp lengths; quiescent state; gains and mix at 1.
    void prepare (double hostRate);

    // Back to the quiescent state with empty filters; ramps and coefficients are kept.
    void reset();

    // One host-rate sample; mode 0 "Treble", 1 "Linear", 2 "Sonic Morph". Once the mix has faded
    // to 0 the input is returned untouched and no state moves. While the booster is heard, a
    // non-finite input sample is taken as silence so it cannot poison the model's state.
    float process (float x, int mode);

    // Both channels over count consecutive host samples in place: exactly what process() gives on
    // each, with the two circuit models stepped together in the two lanes of one register. Each part
    // is a pass over the run: ramps, input gain, pre-filter and models with both channels in lanes.
    static void processPairRun (BoosterStage& left, BoosterStage& right, float* l, float* r, uint32_t count,
                                int mode);

private:
    // The ramps' values over a run of one channel.
    struct RunRamps
    {
        float gOut[maxRunFrames];
        float m[maxRunFrames];
        float gIn[maxRunFrames];
    };

    void advanceRamps (RunRamps& g, int frames);
    // This channel on its own over a run in place, frame by frame: frames whose mix has faded to
    // 0 pass untouched.
    void runAlone (float* x, const RunRamps& g, int frames, int mode);
    float runModel (float wet, int mode);
    // "Treble" uses the small input capacitor, "Linear" and "Sonic Morph" the large one.
    static int voicingFor (int mode) { return mode == 0 ? 0 : 1; }
};

} // namespace torvell
