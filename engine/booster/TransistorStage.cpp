#include "booster/TransistorStage.h"

#include "booster/BaseCurrentCurve.h"
#include "booster/CollectorVoltageCurve.h"
#include "booster/TableLookup.h"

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
constexpr double emitterFeedback = 1.6916666666666669;

// Collector current through 6800 ohm from 9 V plus the base current, across the 2200 ohm emitter resistor.
double emitterVoltageFor (double collector, double base)
{
    return ((9.0 - collector) / 6800.0 + base) * 2200.0;
}

// Coupling coefficient for the voltage a across the input capacitor.
double couplingAt (const double* rows, double a)
{
    constexpr double span = InputResistanceTable::span;
    constexpr int last = InputResistanceTable::size - 1;
    if (a <= -span)
        return rows[0];
    if (a >= span)
        return rows[last];
    return interpolateRows (rows, InputResistanceTable::size, last * (a + span) / (2.0 * span));
}

} // namespace

TransistorStage::TransistorStage()
{
    prepare (4.0 * 48000.0);
}

void TransistorStage::prepare (double modelRate)
{
    fs4 = modelRate;
    for (int v = 0; v < 2; ++v)
    {
        for (int j = 0; j < InputResistanceTable::size; ++j)
            couplingCoef[v][j] = 1.0 / (InputResistanceTable::rows[j] * couplingCapacitance[v] * fs4 + 1.0);
        outputCoef[v] = 1.0 / (fs4 * outputTimeConstant[v] + 1.0);
        emitterCoef[v] = 1.0 / (fs4 * emitterTimeConstant[v] + 1.0);
        shelfPole[v] = std::exp (-shelfCorner[v] / fs4);
    }

    iBase0 = restingBaseCurrent;
    vCollector0 = CollectorVoltageCurve::at (iBase0);
    vEmitter0 = emitterVoltageFor (vCollector0, iBase0);
    reset();
}

void TransistorStage::reset()
{
    vCap = vIn = vDrive = shelfLow = vShelf = xPrev = 0.0;
    iBase = iBase0;
    vCollector = vOutDc = vCollector0;
    vEmitter = vEmitter0;
    oversampler.reset();
}

float TransistorStage::step (float input, int voicing)
{
    const int v = voicing == 0 ? 0 : 1;
    const double u = static_cast<double> (input);

    const double k = couplingAt (couplingCoef[v], xPrev - vCap);
    vCap += k * (u - vCap);
    vIn = u - vCap;
    vDrive = vIn - (vEmitter - vEmitter0) * emitterFeedback;

    const double c = shelfPole[v];
    shelfLow = (1.0 - c) * vDrive + c * shelfLow;
    vShelf = (1.0 - shelfDirect[v]) * shelfLow + shelfDirect[v] * vDrive;

    iBase = BaseCurrentCurve::at (vShelf);
    vCollector = CollectorVoltageCurve::at (iBase);
    vEmitter += (emitterVoltageFor (vCollector, iBase) - vEmitter) * emitterCoef[v];
    vOutDc += (vCollector - vOutDc) * outputCoef[v];
    xPrev = u;

    return static_cast<float> (vCollector - vOutDc) * 0.31622776f;
}

} // namespace torvell
