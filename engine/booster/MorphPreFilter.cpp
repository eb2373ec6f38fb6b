#include "booster/MorphPreFilter.h"

namespace torvell
{

double MorphSection::process (double v)
{
    const double y = b0 * v + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = v;
    y2 = y1;
    y1 = y;
    return y;
}

void MorphSection::clear()
{
    x1 = x2 = y1 = y2 = 0.0;
}

void MorphPreFilter::reset()
{
    for (MorphSection& s : sections)
        s.clear();
}

float MorphPreFilter::process (float v)
{
    for (MorphSection& s : sections)
        v = static_cast<float> (s.process (static_cast<double> (v)));
    return v;
}

} // namespace torvell
