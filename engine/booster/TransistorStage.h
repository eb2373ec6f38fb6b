#pragma once

#include "booster/InputResistanceTable.h"
#include "oversampling/Oversampler4x.h"

namespace torvell
{

// The single-transistor booster circuit at the model rate, in double precision. Voicing 0 is the
// small input capacitor of "Treble", voicing 1 the large one of "Linear" and "Sonic Morph".
struct TransistorStage
{
    double fs4 = 0.0;
    double couplingCoef[2][InputResistanceTable::size] = {};
    double outputCoef[2] = {};
    double emitterCoef[2] = {};
    double shelfPole[2] = {};

    double vCap = 0.0;
    double vIn = 0.0;
    double vDrive = 0.0;
    double shelfLow = 0.0;
    double vShelf = 0.0;
    double iBase = 0.0;
    double vCollector = 0.0;
    double vOutDc = 0.0;
    double vEmitter = 0.0;
    double xPrev = 0.0;

    double iBase0 = 0.0;
    double vCollector0 = 0.0;
    double vEmitter0 = 0.0;

    // The model's own 4x interpolators and decimators, in single precision.
    Oversampler4x oversampler;

    // Builds a usable stage at a 48 kHz host; the engine prepares it again for its own rate.
    TransistorStage();

    // Computes every rate-dependent coefficient for the model rate and returns to rest.
    void prepare (double modelRate);

    // Quiescent state and empty oversamplers; coefficients are kept.
    void reset();

    // One model-rate sample.
    float step (float u, int voicing);
};

} // namespace torvell
