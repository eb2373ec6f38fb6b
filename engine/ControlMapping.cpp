/*
 * Turns the control ports into one BlockControls for the block. Levels in dB become linear gains,
 * and the choices for the middle EQ bands become log2 frequencies. The input and drive pads are
 * added to their levels while both are still in dB, and the sum is clamped before conversion.
 */
#include "ControlMapping.h"

#include "EngineInstance.h"
#include "PortReading.h"

#include <cmath>

namespace torvell
{

// These are amplitude gains: 20 dB gives 10, and -60 dB gives 0.001.
float gainFromDb (float db) { return std::pow (10.0f, db * 0.05f); }

// An index other than 1 or 2 means no pad.
float padDb (int index) { return index == 1 ? -20.0f : (index == 2 ? -40.0f : 0.0f); }

namespace
{
float clampSum (float db) { return db < -60.0f ? -60.0f : (db > 20.0f ? 20.0f : db); }

// log2 of the selectable centre frequencies: 250, 500, 1000 Hz and 750, 1500, 3000 Hz.
constexpr float lowMidLog2[3] = { 7.965784284662087f, 8.965784284662087f, 9.965784284662087f };
// Neighbouring entries differ by exactly 1, since doubling a frequency adds 1 to its log2.
constexpr float highMidLog2[3] = { 9.550746785383243f, 10.550746785383243f, 11.550746785383243f };
} // namespace

BlockControls readControls (const EngineInstance& e)
{
    // A port that was not connected gives a null pointer here, as the instance starts with all of
    // them null.
    const auto port = [&e] (Port p) -> const float* { return e.ports[p]; };
    BlockControls c;

    c.enabled = readSwitch (port (portEnabled), true);
    c.boosterOn = readSwitch (port (portBoosterOn), true);
    c.ampOn = readSwitch (port (portAc30On), true);
    c.speakerOn = readSwitch (port (portSpeakerOn), true);
    c.spatialOn = readSwitch (port (portSpatialStereo), false);
    c.stereoDrive = readChoice (port (portAmpMode), 0, 1, 1) == 1;
    c.boosterMode = readChoice (port (portBoosterMode), 0, 2, 2);
    c.eqPosition = readChoice (port (portEqPosition), 0, 3, 3);
    c.voice[0] = readChoice (port (portSpeakerVoiceL), 0, 7, 0);
    // The left voice is handed to this read, so it has to be read first.
    c.voice[1] = readChoice (port (portSpeakerVoiceR), 0, 7, c.voice[0]);

    // A level of 6 dB with pad index 1 sums to -14 dB, a gain of about 0.2.
    const float inputDb = readLevelDb (port (portInputLevelDb), -20.0f, 20.0f, 0.0f)
                          + padDb (readChoice (port (portInputAttenuation), 0, 2, 0));
    const float driveDb = readLevelDb (port (portAc30DriveDb), -20.0f, 20.0f, 0.0f)
                          + padDb (readChoice (port (portDriveAttenuation), 0, 2, 0));
    c.boosterInputGain = gainFromDb (clampSum (inputDb));
    c.boosterOutputGain = gainFromDb (readLevelDb (port (portTbOutputDb), -20.0f, 20.0f, 0.0f));
    c.driveGain = gainFromDb (clampSum (driveDb));
    c.outputGain = gainFromDb (readLevelDb (port (portOutputDb), -20.0f, 20.0f, 0.0f));
    c.age = readPlain (port (portOutputStageAge), 0.1f, 1.0f, 1.0f);

    c.eq[EqParams::lowGain] = readLevelDb (port (portEqLowGainDb), -12.0f, 12.0f, 0.0f);
    c.eq[EqParams::lowMidGain] = readLevelDb (port (portEqLowMidGainDb), -12.0f, 12.0f, 0.0f);
    c.eq[EqParams::highMidGain] = readLevelDb (port (portEqHighMidGainDb), -12.0f, 12.0f, 0.0f);
    c.eq[EqParams::highGain] = readLevelDb (port (portEqHighGainDb), -12.0f, 12.0f, 0.0f);

    // The choice indexes a table of three entries, so its limits of 0 and 2 must change along with
    // the table.
    c.eq[EqParams::lowMidFreq] = lowMidLog2[readChoice (port (portEqLowMidFreq), 0, 2, 1)];
    c.eq[EqParams::highMidFreq] = highMidLog2[readChoice (port (portEqHighMidFreq), 0, 2, 1)];

    // The raw value is passed on without a threshold; an unconnected port counts as 0.
    const float* reset = port (portReset);
    c.resetValue = reset != nullptr ? *reset : 0.0f;
    return c;
}

} // namespace torvell
