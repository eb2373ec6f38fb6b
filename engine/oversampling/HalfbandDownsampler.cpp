/*
 * Zeroes both lines and leaves 27 silent pairs as the first outputs' history.
 */
#include "oversampling/HalfbandDownsampler.h"

namespace torvell
{

void HalfbandDownsampler::reset()
{
    for (float& v : seconds)
        v = 0.0f;
    for (float& v : firsts)
        v = 0.0f;
    fill = halfbandHistory;
}

} // namespace torvell
