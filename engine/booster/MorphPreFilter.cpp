#include "booster/MorphPreFilter.h"

namespace torvell
{

void MorphSection::clear()
{
    state = {};
}

void MorphPreFilter::reset()
{
    for (MorphSection& s : sections)
        s.clear();
}

void MorphPreFilter::processPairRun (MorphPreFilter& left, MorphPreFilter& right, float* l, float* r, int count)
{
    // The states in registers over the run; the coefficients are the same for both channels.
    SectionState<Double2> states[sectionCount];
    for (int j = 0; j < sectionCount; ++j)
    {
        const SectionState<double>& a = left.sections[j].state;
        const SectionState<double>& b = right.sections[j].state;
        states[j] = { pairOf (a.x1, b.x1), pairOf (a.x2, b.x2), pairOf (a.y1, b.y1), pairOf (a.y2, b.y2) };
    }
    for (int k = 0; k < count; ++k)
    {
        Float2 v { l[k], r[k] };
        for (int j = 0; j < sectionCount; ++j)
            v = toFloat (left.sections[j].process (states[j], toDouble (v)));
        l[k] = v[0];
        r[k] = v[1];
    }
    for (int j = 0; j < sectionCount; ++j)
    {
        const SectionState<Double2>& s = states[j];
        left.sections[j].state = { s.x1[0], s.x2[0], s.y1[0], s.y2[0] };
        right.sections[j].state = { s.x1[1], s.x2[1], s.y1[1], s.y2[1] };
    }
}

} // namespace torvell
