#include "amp/KneeShaper.h"

namespace torvell
{

void KneeShaper::prepare()
{
    const float tp = fastTanh (midRate * posKnee);
    const float tn = fastTanh (midRate * negKnee);
    const float mm = midRate * midScale;
    posBase = tp * midScale;
    negBase = -tn * midScale;
    // The outer pieces start with slope -span * rate, which matches the middle's
    // midRate * midScale * (1 - t^2) at the knee.
    posSpan = (tp * tp - 1.0f) * mm / posRate;
    negSpan = (tn * tn - 1.0f) * mm / negRate;
}

} // namespace torvell
