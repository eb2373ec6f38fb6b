#pragma once

#include "Ramps.h"
#include "booster/BoosterModelRun.h"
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
    BoosterModelLoops modelLoops = boosterModelLoopsFor (InstructionSet::baseline);

    // Model rate 4 x max(hostRate, 1); ramp lengths; quiescent state; gains and mix at 1.
    void prepare (double hostRate);

    // Back to the quiescent state with empty filters; ramps and coefficients are kept.
    void reset();

    // One host-rate sample; mode 0 "Treble", 1 "Linear", 2 "Sonic Morph". Once the mix has faded
    // to 0 the input is returned untouched and no state moves. While the booster is heard, a
    // non-finite input sample is taken as silence so it cannot poison the model's state.
    float process (float x, int mode);

    // One host-rate sample of both channels: exactly what process() gives on each, with the two
    // circuit models stepped alternately so that the processor overlaps their long chains of
    // dependent operations.
    static void processPair (BoosterStage& left, BoosterStage& right, float& l, float& r, int mode);

    // processPair over count consecutive host samples in place, with the same results. The ramps
    // and pre-filter go first over the run, then the oversamplers and models as passes of their own.
    static void processPairRun (BoosterStage& left, BoosterStage& right, float* l, float* r, uint32_t count,
                                int mode);

private:
    // The ramps' values and the model's input for one host sample of one channel.
    struct Frame
    {
        float dry;
        float gOut;
        float m;
        float wet;
    };

    // Advances the ramps; false once faded out, when the input passes untouched.
    bool enter (float x, int mode, Frame& f);
    // The model's output y mixed with the dry input.
    static float leave (const Frame& f, float y);
    float runModel (float wet, int mode);
    // "Treble" uses the small input capacitor, "Linear" and "Sonic Morph" the large one.
    static int voicingFor (int mode) { return mode == 0 ? 0 : 1; }
};

} // namespace torvell
