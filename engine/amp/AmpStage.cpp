#include "amp/AmpStage.h"

#include "ChannelStrip.h"

namespace torvell
{

// Placeholder: the ramps move as they will, the model is an identity, so only the mode fade shows.
void runAmpStage (ChannelStrip& left, ChannelStrip& right, float& /*l*/, float& r,
                  bool ampOn, bool /*stereoDrive*/, float modeFade)
{
    left.drive.advance();
    right.drive.advance();
    const float ageL = left.age.advance();
    const float ageR = right.age.advance();
    if (! ampOn)
        return;
    left.amp.age = ageL < 0.1f ? 0.1f : (ageL > 1.0f ? 1.0f : ageL);
    right.amp.age = ageR < 0.1f ? 0.1f : (ageR > 1.0f ? 1.0f : ageR);
    r *= modeFade;
}

} // namespace torvell
