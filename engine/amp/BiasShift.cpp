/*
 * Computes bilinear low-pass coefficients; 2 * b0 = 1 + a1 keeps DC gain 1.
 */
#include "amp/BiasShift.h"

namespace torvell
{

void BiasShift::design (float g)
{
    const float w = ampBiasCornerHz * ampTwoPi;
    b0 = w / (g + w);
    a1 = (w - g) / (g + w);
}

} // namespace torvell
