#pragma once

#include "booster/CollectorFromShelf.h"
#include "booster/InputResistanceTable.h"
#include "booster/TableLookup.h"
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
    double shelfLowGain[2] = {};   // 1 - shelfPole
    double shelfLowMix[2] = {};    // share of the low-passed drive in the shelf output
    double shelfDirectMix[2] = {}; // share of the direct drive
    // The shelf output written through the previous low-passed value and the emitter update
    // expanded, so that the emitter voltage reaches the curve lookup, and the collector voltage
    // the emitter voltage, through one multiply-add each (see prepare).
    double shelfFromDrive[2] = {};
    double shelfFromLow[2] = {};
    double shelfFromEmitter[2] = {};
    double emitterKeep[2] = {};
    double emitterRest[2] = {};
    double emitterFromBase[2] = {};
    double emitterFromCollector[2] = {};
    // The base current and collector voltage against the shelf output, shared by every stage.
    const CollectorFromShelf::Cell* shelfCells = nullptr;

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

    // Positions per volt on the coupling table, which spans -span .. +span.
    static constexpr double couplingRowsPerVolt =
        (InputResistanceTable::size - 1) / (2.0 * InputResistanceTable::span);

    // Collector current through 6800 ohm from 9 V plus the base current, across the 2200 ohm emitter resistor.
    static double emitterVoltageFor (double collector, double base)
    {
        return ((9.0 - collector) * (1.0 / 6800.0) + base) * 2200.0;
    }

    // One model-rate sample. Inline: the booster runs it four times per host sample and channel.
    float step (float input, int voicing)
    {
        const int v = voicing == 0 ? 0 : 1;
        return transistorStep (inputStep (input, v), v);
    }

    // The step's two parts, each with its own feedback: the input capacitor's chain and the
    // emitter loop's. v is 0 or 1, the voicing.
    // Input coupling: the voltage across the base network, vIn.
    double inputStep (float input, int v)
    {
        const double u = static_cast<double> (input);
        const double k = couplingAt (couplingCoef[v], xPrev - vCap);
        vCap += k * (u - vCap);
        vIn = u - vCap;
        xPrev = u;
        return vIn;
    }

    // The transistor with its emitter feedback, shelf and output coupling, driven by vIn.
    float transistorStep (double in, int v)
    {
        // vDrive = in - (vEmitter - vEmitter0) * emitterFeedback feeds the shelf; its output is
        // grouped so that everything but the emitter voltage is ready before that arrives.
        const double shelfRest = shelfFromDrive[v] * (in + vEmitter0 * emitterFeedback) + shelfFromLow[v] * shelfLow;
        vShelf = shelfRest - shelfFromEmitter[v] * vEmitter;
        vDrive = in - (vEmitter - vEmitter0) * emitterFeedback;
        shelfLow = shelfLowGain[v] * vDrive + shelfPole[v] * shelfLow;

        // Both read from vShelf side by side: the emitter loop waits on one table read, not two.
        const CollectorFromShelf::Reading reading = CollectorFromShelf::read (shelfCells, vShelf);
        iBase = reading.baseCurrent;
        vCollector = reading.collector;
        // vEmitter moves by emitterCoef towards emitterVoltageFor (vCollector, iBase).
        const double emitterRestNow = emitterKeep[v] * vEmitter + emitterRest[v] + emitterFromBase[v] * iBase;
        vEmitter = emitterRestNow - emitterFromCollector[v] * vCollector;
        vOutDc += (vCollector - vOutDc) * outputCoef[v];

        return static_cast<float> (vCollector - vOutDc) * 0.31622776f;
    }

private:
    static constexpr double emitterFeedback = 1.6916666666666669;

    // Coupling coefficient for the voltage a across the input capacitor.
    static double couplingAt (const double* rows, double a)
    {
        constexpr double span = InputResistanceTable::span;
        constexpr int last = InputResistanceTable::size - 1;
        if (a <= -span)
            return rows[0];
        if (a >= span)
            return rows[last];
        return interpolateRows (rows, InputResistanceTable::size, (a + span) * couplingRowsPerVolt);
    }
};

} // namespace torvell
