#include "booster/MorphPreFilter.h"

#include "MaxRunFrames.h"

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
    // Each section's recursion is short, but a sample's way through all three, with the roundings
    // between them, is long: section j takes the sample that section j - 1 finished `lag` steps
    // earlier, so the three recursions run side by side instead of waiting on each other.
    constexpr int lag = 2;
    const MorphSection* sections = left.sections;
    for (int start = 0; start < count; start += maxRunFrames)
    {
        const int n = count - start < maxRunFrames ? count - start : maxRunFrames;
        float* runL = l + start;
        float* runR = r + start;
        Float2 between[sectionCount - 1][maxRunFrames];
        auto first = [&] (int k) {
            between[0][k] = toFloat (sections[0].process (states[0], toDouble (Float2 { runL[k], runR[k] })));
        };
        auto second = [&] (int k) { between[1][k] = toFloat (sections[1].process (states[1], toDouble (between[0][k]))); };
        auto third = [&] (int k) {
            const Float2 v = toFloat (sections[2].process (states[2], toDouble (between[1][k])));
            runL[k] = v[0];
            runR[k] = v[1];
        };
        // Where the sections' frames do not yet or no longer all exist.
        auto edge = [&] (int k) {
            if (k < n)
                first (k);
            if (k >= lag && k - lag < n)
                second (k - lag);
            if (k >= 2 * lag)
                third (k - 2 * lag);
        };
        int k = 0;
        for (; k < 2 * lag; ++k)
            edge (k);
        for (; k < n; ++k)
        {
            first (k);
            second (k - lag);
            third (k - 2 * lag);
        }
        for (; k < n + 2 * lag; ++k)
            edge (k);
    }
    for (int j = 0; j < sectionCount; ++j)
    {
        const SectionState<Double2>& s = states[j];
        left.sections[j].state = { s.x1[0], s.x2[0], s.y1[0], s.y2[0] };
        right.sections[j].state = { s.x1[1], s.x2[1], s.y1[1], s.y2[1] };
    }
}

} // namespace torvell
