/*
 * Clears all four filter stages together, so no old signal lingers.
 */
#include "oversampling/Oversampler4x.h"

namespace torvell
{

void Oversampler4x::reset()
{
    up1.reset();
    up2.reset();
    down1.reset();
    down2.reset();
}

} // namespace torvell
