#include "booster/BoosterStage.h"

namespace torvell
{

void BoosterStage::prepare (double hostRate)
{
    inputGain.setLength (truncatedLength (hostRate, 0.01));
    outputGain.setLength (truncatedLength (hostRate, 0.02));
    mix.setLength (truncatedLength (hostRate, 0.01));
    inputGain.restAt (1.0f);
    outputGain.restAt (1.0f);
    mix.restAt (1.0f);
}

void BoosterStage::reset() {}

float BoosterStage::process (float x, int /*mode*/)
{
    outputGain.advance();
    const float m = mix.advance();
    inputGain.advance();
    if (m <= 0.0f)
        return x;
    return x;
}

} // namespace torvell
