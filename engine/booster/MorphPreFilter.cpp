#include "booster/MorphPreFilter.h"

namespace torvell
{

void MorphSection::clear()
{
    x1 = x2 = y1 = y2 = 0.0;
}

void MorphPreFilter::reset()
{
    for (MorphSection& s : sections)
        s.clear();
}

} // namespace torvell
