#pragma once

namespace torvell
{

// One direct-form-I second-order section in double precision (a0 is 1).
struct MorphSection
{
    double b0, b1, b2, a1, a2;
    double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;

    double process (double v)
    {
        const double y = b0 * v + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = v;
        y2 = y1;
        y1 = y;
        return y;
    }

    void clear();
};

// The "Sonic Morph" voicing's fixed pre-emphasis: a high-pass, a mid scoop and a gentle low-pass.
// The coefficients are the same at every host rate, so its corners move with the rate.
struct MorphPreFilter
{
    MorphSection sections[3] = {
        { 1.2244233380536136, -2.448846676107227, 1.2244233380536136, -1.8560987411550705, 0.8591816052043245 },
        { 2.4051078109298962, -3.6433980765979914, 1.733446443321629, -1.1521436344726268, 0.3087257663614405 },
        { 0.32371373915801455, 0.32371373915801455, 0.0, -0.3525725216839709, 0.0 },
    };

    void reset();

    // Each section's output is rounded to single precision before it feeds the next.
    float process (float v)
    {
        for (MorphSection& s : sections)
            v = static_cast<float> (s.process (static_cast<double> (v)));
        return v;
    }
};

} // namespace torvell
