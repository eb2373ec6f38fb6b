/*
 * Turns the raw control port floats into one BlockControls record for the block. Ranges, defaults
 * and choice counts come from portTable, and the lambdas in readControls pair each kind of port
 * with its reading function. Levels become linear gains here, except the equaliser's, which stay
 * in dB.
 */
#include "ControlMapping.h"

#include "EngineInstance.h"
#include "PortReading.h"

#include <cmath>
#include <iterator>

namespace torvell
{

// The factor is 1/20, as for amplitudes: 20 dB gives 10 and -20 dB gives 0.1.
float gainFromDb (float db) { return std::pow (10.0f, db * 0.05f); }

float padDb (int index) { return index == 1 ? -20.0f : (index == 2 ? -40.0f : 0.0f); }

namespace
{
// The bounds are the extremes of level plus pad in the port table: -20 - 40 = -60 dB and 20 + 0 =
// 20 dB.
float clampSum (float db) { return db < -60.0f ? -60.0f : (db > 20.0f ? 20.0f : db); }

// log2 of the selectable centre frequencies: 250, 500, 1000 Hz and 750, 1500, 3000 Hz.
constexpr float lowMidLog2[3] = { 7.965784284662087f, 8.965784284662087f, 9.965784284662087f };
constexpr float highMidLog2[3] = { 9.550746785383243f, 10.550746785383243f, 11.550746785383243f };
// A choice added to the port table without a centre frequency here stops the build instead of
// indexing past the array.
static_assert (std::size (lowMidLog2) == portTable[portEqLowMidFreq].choices.count);
static_assert (std::size (highMidLog2) == portTable[portEqHighMidFreq].choices.count);
} // namespace

BlockControls readControls (const EngineInstance& e)
{
    const auto port = [&e] (Port p) -> const float* { return e.ports[p]; };
    const auto toggle = [&] (Port p) { return readSwitch (port (p), portTable[p].defaultValue >= 0.5f); };
    // The upper limit is the last choice text, so the result can index an array with one entry per
    // choice.
    const auto choice = [&] (Port p, int unconnected)
    { return readChoice (port (p), 0, static_cast<int> (portTable[p].choices.count) - 1, unconnected); };
    const auto choiceOrDefault = [&] (Port p) { return choice (p, static_cast<int> (portTable[p].defaultValue)); };
    const auto level = [&] (Port p)
    {
        const PortDescription& d = portTable[p];
        return readLevelDb (port (p), d.minimum, d.maximum, d.defaultValue);
    };
    BlockControls c;

    c.boosterOn = toggle (portBoosterOn);
    c.ampOn = toggle (portAc30On);
    c.speakerOn = toggle (portSpeakerOn);
    c.spatialOn = toggle (portSpatialStereo);
    c.stereoDrive = choiceOrDefault (portAmpMode) == 1;
    c.boosterMode = choiceOrDefault (portBoosterMode);
    c.eqPosition = choiceOrDefault (portEqPosition);
    c.voice[0] = choiceOrDefault (portSpeakerVoiceL);
    // An unconnected right voice follows the left one.
    c.voice[1] = choice (portSpeakerVoiceR, c.voice[0]);

    // Level and pad add in dB before the conversion: 6 dB with the -20 dB pad is -14 dB, a gain of
    // about 0.2.
    const float inputDb = level (portInputLevelDb) + padDb (choiceOrDefault (portInputAttenuation));
    const float driveDb = level (portAc30DriveDb) + padDb (choiceOrDefault (portDriveAttenuation));
    c.boosterInputGain = gainFromDb (clampSum (inputDb));
    c.boosterOutputGain = gainFromDb (level (portTbOutputDb));
    c.driveGain = gainFromDb (clampSum (driveDb));
    c.outputGain = gainFromDb (level (portOutputDb));
    const PortDescription& age = portTable[portOutputStageAge];
    // Read without rounding, because the 0.5 grid of readLevelDb would leave almost no steps
    // between 0.1 and 1.
    c.age = readPlain (port (portOutputStageAge), age.minimum, age.maximum, age.defaultValue);

    c.eq[EqParams::lowGain] = level (portEqLowGainDb);
    c.eq[EqParams::lowMidGain] = level (portEqLowMidGainDb);
    c.eq[EqParams::highMidGain] = level (portEqHighMidGainDb);
    c.eq[EqParams::highGain] = level (portEqHighGainDb);

    c.eq[EqParams::lowMidFreq] = lowMidLog2[choiceOrDefault (portEqLowMidFreq)];
    c.eq[EqParams::highMidFreq] = highMidLog2[choiceOrDefault (portEqHighMidFreq)];

    const float* reset = port (portReset);
    // The value itself is kept, not an on/off state, because the trigger acts on a rise between
    // two blocks.
    c.resetValue = reset != nullptr ? *reset : portTable[portReset].defaultValue;
    return c;
}

} // namespace torvell
