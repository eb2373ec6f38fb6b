#include "oversampling/HalfbandDownsampler.h"

namespace torvell
{

void HalfbandDownsampler::reset()
{
    for (float& v : line)
        v = 0.0f;
    for (float& v : centre)
        v = 0.0f;
    index = 0;
}

} // namespace torvell
