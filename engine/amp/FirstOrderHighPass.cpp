/*
 * Computes bilinear high-pass coefficients; b1 = -b0 puts the zero at DC, blocking constant
 * offsets.
 */
#include "amp/FirstOrderHighPass.h"

#include "amp/AmpConstants.h"

namespace torvell
{

void FirstOrderHighPass::design (float cornerHz, float g)
{
    const float w = cornerHz * ampTwoPi;
    b0 = g / (g + w);
    b1 = -b0;
    a1 = (w - g) / (g + w);
}

} // namespace torvell
