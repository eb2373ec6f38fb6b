/*
 * Turns the circuit's constants and a model rate into the coefficients advance uses, one set per
 * voicing, so that its divisions and exponentials are done once here and not per sample. prepare
 * then derives the resting voltages and ends with reset, which copies them into the signal state.
 * The constructor runs prepare, so the curve table pointer is set before the first step.
 */
#include "booster/TransistorStage.h"

#include "booster/CollectorVoltageCurve.h"

#include <cmath>

namespace torvell
{

namespace
{

constexpr double couplingCapacitance[2] = { 4.7e-9, 4.7e-7 };
constexpr double outputTimeConstant[2] = { 0.01175, 0.1175 };
constexpr double emitterTimeConstant[2] = { 0.10339999999999999, 0.22 };
constexpr double shelfCorner[2] = { 53745.54439327479, 71932.2187074026 }; // rad/s
constexpr double shelfDirect[2] = { 0.38674984688047914, 0.19311909391546944 };

constexpr double restingBaseCurrent = 1.6098356218491624e-06;

} // namespace

TransistorStage::TransistorStage()
{
    prepare (4.0 * 48000.0);
}

void TransistorStage::prepare (double modelRate)
{
    const double fs4 = modelRate;
    shelfCells = CollectorFromShelf::cells();
    for (int v = 0; v < 2; ++v)
    {
        double coef[InputResistanceTable::size];
        for (int j = 0; j < InputResistanceTable::size; ++j)
            coef[j] = 1.0 / (InputResistanceTable::rows[j] * couplingCapacitance[v] * fs4 + 1.0);
        // Cell j + 1 runs from row j to row j + 1 against the biased position couplingBias + j + f.
        couplingBase[v][0] = coef[0];
        // With no slope, a position below the table reads the first row however far out it lies.
        couplingSlope[v][0] = 0.0;
        for (int j = 0; j + 1 < InputResistanceTable::size; ++j)
        {
            couplingSlope[v][j + 1] = coef[j + 1] - coef[j];
            // Chosen so that base + t * slope gives coef[j] at t = couplingBias + j, for example
            // at t = 386 for j = 2.
            couplingBase[v][j + 1] = coef[j] - (couplingBias + j) * couplingSlope[v][j + 1];
        }
        couplingBase[v][InputResistanceTable::size] = coef[InputResistanceTable::size - 1];
        couplingSlope[v][InputResistanceTable::size] = 0.0;
        // The DC tracker's share per sample: voicing 0 at 192000 Hz gives 1 / (2256 + 1), about
        // 0.00044.
        outputCoef[v] = 1.0 / (fs4 * outputTimeConstant[v] + 1.0);
        const double emitterCoef = 1.0 / (fs4 * emitterTimeConstant[v] + 1.0);
        shelfPole[v] = std::exp (-shelfCorner[v] / fs4);
        shelfLowGain[v] = 1.0 - shelfPole[v];
        // The shares of the low-passed and of the direct drive in the shelf output.
        const double shelfLowMix = 1.0 - shelfDirect[v];
        const double shelfDirectMix = shelfDirect[v];

        // vShelf = lowMix * (lowGain * vDrive + pole * low) + directMix * vDrive.
        shelfFromDrive[v] = shelfLowMix * shelfLowGain[v] + shelfDirectMix;
        // Adds up to 1 with shelfFromDrive, so a steady drive settles at unity gain: about 0.464
        // and 0.536 for voicing 0 at 192000 Hz.
        shelfFromLow[v] = shelfLowMix * shelfPole[v];
        shelfFromEmitter[v] = shelfFromDrive[v] * emitterFeedback;
        // vEmitter + (((9 - vCollector) / 6800 + iBase) * 2200 - vEmitter) * emitterCoef.
        emitterKeep[v] = 1.0 - emitterCoef;
        emitterRest[v] = 9.0 * (2200.0 / 6800.0) * emitterCoef;
        emitterFromBase[v] = 2200.0 * emitterCoef;
        emitterFromCollector[v] = (2200.0 / 6800.0) * emitterCoef;
    }

    // Each resting value needs the one before it, and reset needs all three.
    iBase0 = restingBaseCurrent;
    vCollector0 = CollectorVoltageCurve::at (iBase0);
    vEmitter0 = emitterVoltageFor (vCollector0, iBase0);
    reset();
}

void TransistorStage::reset()
{
    vCap = vIn = vDrive = shelfLow = vShelf = xPrev = 0.0;
    iBase = iBase0;
    // The tracker starts at the collector's resting voltage, otherwise the output would begin with
    // a large, slowly decaying offset.
    vCollector = vOutDc = vCollector0;
    vEmitter = vEmitter0;
    oversampler.reset();
}

} // namespace torvell
