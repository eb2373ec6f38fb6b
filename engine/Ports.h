/*
 * Fixes the index of each signal and setting in the engine's port table, and tells audio buffers
 * from control floats.
 */
#pragma once

#include <cstdint>

namespace torvell
{

// Port numbers of the engine; control ports read one float each, audio ports an array.
enum Port : uint32_t
{
    portInL = 0,
    portOutL = 1,
    portEnabled = 2,
    portInputLevelDb = 3,
    portBoosterOn = 4,
    portBoosterMode = 5,
    portTbOutputDb = 6,
    portAc30On = 7,
    portAc30DriveDb = 8,
    portAmpMode = 9,
    portEqPosition = 10,
    portEqLowGainDb = 11,
    portEqLowMidGainDb = 12,
    portEqLowMidFreq = 13,
    portEqHighMidGainDb = 14,
    portEqHighMidFreq = 15,
    portEqHighGainDb = 16,
    portOutputStageAge = 17,
    portSpeakerOn = 18,
    portSpeakerVoiceL = 19,
    portSpeakerVoiceR = 20,
    portOutputDb = 21,
    portReset = 22,
    portInR = 23,
    portOutR = 24,
    portInputAttenuation = 25,
    portDriveAttenuation = 26,
    portSpatialStereo = 27,
    // One past the highest port number, so it must grow with each port appended.
    portCount = 28
};

// The audio numbers are not contiguous (0, 1, 23, 24), so each is compared; numbers from portCount
// up give false.
inline bool isAudioPort (uint32_t port)
{
    return port == portInL || port == portOutL || port == portInR || port == portOutR;
}

} // namespace torvell
