#pragma once

#include "isa/LaneSelects.h"

namespace torvell
{

// A section's two past inputs and outputs, for one channel (V = double) or both in lanes.
template <class V>
struct SectionState
{
    V x1 {};
    V x2 {};
    V y1 {};
    V y2 {};
};

// One direct-form-I second-order section in double precision (a0 is 1).
struct MorphSection
{
    double b0, b1, b2, a1, a2;
    SectionState<double> state;

    double process (double v) { return process (state, v); }

    // The same on a state held elsewhere, one channel or two in lanes.
    template <class V>
    V process (SectionState<V>& s, V v) const
    {
        const V y = b0 * v + b1 * s.x1 + b2 * s.x2 - a1 * s.y1 - a2 * s.y2;
        s.x2 = s.x1;
        s.x1 = v;
        s.y2 = s.y1;
        s.y1 = y;
        return y;
    }

    void clear();
};

// The "Sonic Morph" voicing's fixed pre-emphasis: a high-pass, a mid scoop and a gentle low-pass.
// The coefficients are the same at every host rate, so its corners move with the rate.
struct MorphPreFilter
{
    static constexpr int sectionCount = 3;

    MorphSection sections[sectionCount] = {
        { 1.2244233380536136, -2.448846676107227, 1.2244233380536136, -1.8560987411550705, 0.8591816052043245, {} },
        { 2.4051078109298962, -3.6433980765979914, 1.733446443321629, -1.1521436344726268, 0.3087257663614405, {} },
        { 0.32371373915801455, 0.32371373915801455, 0.0, -0.3525725216839709, 0.0, {} },
    };

    void reset();

    // Each section's output is rounded to single precision before it feeds the next.
    float process (float v)
    {
        for (MorphSection& s : sections)
            v = toFloat (s.process (toDouble (v)));
        return v;
    }

    // process() over count samples of both channels in place, the two in the lanes of one
    // register: each channel's results are exactly those of its own process().
    static void processPairRun (MorphPreFilter& left, MorphPreFilter& right, float* l, float* r, int count);
};

} // namespace torvell
