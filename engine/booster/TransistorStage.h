#pragma once

#include "booster/CollectorFromShelf.h"
#include "isa/LaneSelects.h"
#include "booster/InputResistanceTable.h"
#include "booster/TransistorState.h"
#include "oversampling/Oversampler4x.h"

#include <cstdint>

namespace torvell
{

// The single-transistor booster circuit at the model rate, in double precision. Voicing 0 is the
// small input capacitor of "Treble", voicing 1 the large one of "Linear" and "Sonic Morph".
// The signal state is the base; the coefficients below are the same for both channels.
struct TransistorStage : TransistorState<double>
{
    // The coupling coefficient as a line in the biased position per cell (see couplingAt), its
    // value at the position 0 and its slope apart so that a cell's index addresses both: cell 0
    // holds the first row flat, cells 1 .. size - 1 the table's cells, cell size the last row flat.
    static constexpr int couplingCells = InputResistanceTable::size + 1;
    double couplingBase[2][couplingCells] = {};
    double couplingSlope[2][couplingCells] = {};
    double outputCoef[2] = {};
    double shelfPole[2] = {};
    double shelfLowGain[2] = {}; // 1 - shelfPole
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
    // The position on the coupling table is carried biased by 1.5 * 2^8, where a double's last bit
    // is 2^-44: its bits less the bias's are then the position in units of 2^-44, whose top bits
    // are the row (to +-128 rows; past that the bits still order as the values do).
    static constexpr double couplingBias = 384.0;
    static constexpr int couplingFractionBits = 44;

    // Collector current through 6800 ohm from 9 V plus the base current, across the 2200 ohm emitter resistor.
    static double emitterVoltageFor (double collector, double base)
    {
        return ((9.0 - collector) * (1.0 / 6800.0) + base) * 2200.0;
    }

    // One model-rate sample of this stage's own state; the booster's loops run advance on a
    // copy held in registers over a run.
    float step (float input, int voicing)
    {
        return outputOf (advance<double> (*this, static_cast<double> (input), voicing == 0 ? 0 : 1));
    }

    // One model-rate sample of the state s, one channel or both in lanes, with this stage's
    // coefficients for voicing v (0 or 1). Returns the collector voltage less its DC tracker.
    template <class V>
    V advance (TransistorState<V>& s, V u, int v) const
    {
        // Input coupling: the capacitor charges through the base network's resistance, which
        // depends on the voltage across it.
        const V k = couplingAt (couplingBase[v], couplingSlope[v], s.xPrev, s.vCap);
        s.vCap += k * (u - s.vCap);
        s.vIn = u - s.vCap;
        s.xPrev = u;

        // vDrive = vIn - (vEmitter - vEmitter0) * emitterFeedback feeds the shelf; its output is
        // grouped so that everything but the emitter voltage is ready before that arrives.
        const V shelfRest = shelfFromDrive[v] * (s.vIn + vEmitter0 * emitterFeedback) + shelfFromLow[v] * s.shelfLow;
        s.vShelf = shelfRest - shelfFromEmitter[v] * s.vEmitter;
        s.vDrive = s.vIn - (s.vEmitter - vEmitter0) * emitterFeedback;
        s.shelfLow = shelfLowGain[v] * s.vDrive + shelfPole[v] * s.shelfLow;

        // Both read from vShelf side by side: the emitter loop waits on one table read, not two.
        const CollectorFromShelf::Reading<V> reading = CollectorFromShelf::read (shelfCells, s.vShelf);
        s.iBase = reading.baseCurrent;
        s.vCollector = reading.collector;
        // vEmitter moves by its time constant's coefficient towards emitterVoltageFor (vCollector, iBase).
        const V emitterRestNow = emitterKeep[v] * s.vEmitter + emitterRest[v] + emitterFromBase[v] * s.iBase;
        s.vEmitter = emitterRestNow - emitterFromCollector[v] * s.vCollector;
        s.vOutDc += (s.vCollector - s.vOutDc) * outputCoef[v];
        return s.vCollector - s.vOutDc;
    }

    // The output sample from what advance returns, in single precision.
    static float outputOf (double d) { return toFloat (d) * 0.31622776f; }
    static Float2 outputOf (Double2 d) { return toFloat (d) * 0.31622776f; }

private:
    static constexpr double emitterFeedback = 1.6916666666666669;

    // Coupling coefficient for the voltage x - c across the input capacitor. The position is one
    // multiply-add on the capacitor's voltage, and the coefficient one more on the position: the
    // row is found and clamped on the position's bits by integer instructions, which leave the
    // floating-point units to the rest of the step (a NaN position reads an end row).
    template <class V>
    static V couplingAt (const double* base, const double* slope, V x, V c)
    {
        const V biasedInput = x * couplingRowsPerVolt + (InputResistanceTable::span * couplingRowsPerVolt + couplingBias);
        const V t = biasedInput - c * couplingRowsPerVolt;
        if constexpr (std::is_same_v<V, double>)
        {
            const int64_t i = couplingCellOf (t);
            return base[i] + t * slope[i];
        }
        else
        {
            const int64_t l = couplingCellOf (t[0]);
            const int64_t r = couplingCellOf (t[1]);
            return pairOf (base[l], base[r]) + t * pairOf (slope[l], slope[r]);
        }
    }

    // The bias's bits are zero below the row's, so the row is the bits' shifted difference, taken
    // after the shift where it cannot overflow; a negative position's bits give a negative row.
    static int64_t couplingCellOf (double t)
    {
        constexpr int64_t biasRow = __builtin_bit_cast (int64_t, couplingBias) >> couplingFractionBits;
        const int64_t cell = (__builtin_bit_cast (int64_t, t) >> couplingFractionBits) - (biasRow - 1);
        return cell < 0 ? 0 : (cell > InputResistanceTable::size ? InputResistanceTable::size : cell);
    }
};

} // namespace torvell
