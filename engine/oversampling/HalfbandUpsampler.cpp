/*
 * Returns the interpolator to silence, its history zeroed and room empty.
 */
#include "oversampling/HalfbandUpsampler.h"

namespace torvell
{

void HalfbandUpsampler::reset()
{
    for (float& v : line)
        v = 0.0f;
    fill = halfbandHistory;
}

} // namespace torvell
