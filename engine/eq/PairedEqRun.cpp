#include "eq/PairedEqRun.h"

#include "isa/LaneSelects.h"

#include <cstring>

namespace torvell
{

namespace
{

// One section of both channels: left in lane 0, right in lane 1.
struct SectionLanes
{
    Double2 b0, b1, b2, a1, a2;
    Double2 x1, x2, y1, y2;

    void load (const BiquadSection& l, const BiquadSection& r)
    {
        b0 = Double2 { l.c.b0, r.c.b0 };
        b1 = Double2 { l.c.b1, r.c.b1 };
        b2 = Double2 { l.c.b2, r.c.b2 };
        a1 = Double2 { l.c.a1, r.c.a1 };
        a2 = Double2 { l.c.a2, r.c.a2 };
        x1 = Double2 { l.x1, r.x1 };
        x2 = Double2 { l.x2, r.x2 };
        y1 = Double2 { l.y1, r.y1 };
        y2 = Double2 { l.y2, r.y2 };
    }

    void storeHistory (BiquadSection& section, int lane) const
    {
        section.x1 = x1[lane];
        section.x2 = x2[lane];
        section.y1 = y1[lane];
        section.y2 = y2[lane];
    }

    void clearLane (int lane) { x1[lane] = x2[lane] = y1[lane] = y2[lane] = 0.0; }

    // BiquadSection::process in both lanes.
    Double2 process (Double2 x)
    {
        const Double2 y = b0 * x + (b1 * x1 - a1 * y1) + (b2 * x2 - a2 * y2);
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// Sections with identity coefficients whose histories hold equal inputs and outputs add two
// exact zeros to each input, so a run of finite samples needs only that sum and the histories the
// sections would keep: the last two inputs of the first section, the last two outputs elsewhere.
bool passesThrough (const BiquadSection (&sections)[FourBandEq::sectionCount])
{
    for (const auto& s : sections)
        if (! (s.x1 == s.y1 && s.x2 == s.y2))
            return false;
    return true;
}

void passThrough (BiquadSection (&sections)[FourBandEq::sectionCount], float* x, uint32_t count)
{
    if (count == 0)
        return;
    const double in1 = x[count - 1];
    const double in2 = count >= 2 ? x[count - 2] : 0.0;
    for (uint32_t k = 0; k < count; ++k)
        x[k] += 0.0f; // as the sections give it: a negative zero comes out positive
    const double out1 = x[count - 1];
    const double out2 = count >= 2 ? x[count - 2] : 0.0;
    for (auto& s : sections)
    {
        const bool first = &s == &sections[0];
        s.x2 = count >= 2 ? (first ? in2 : out2) : s.x1;
        s.y2 = count >= 2 ? out2 : s.y1;
        s.x1 = first ? in1 : out1;
        s.y1 = out1;
    }
}

bool allFinite (const float* l, const float* r, uint32_t count)
{
    // An all-ones exponent, and only that, carries into the top bit when one more is added to it.
    uint32_t carried = 0;
    for (uint32_t k = 0; k < count; ++k)
    {
        uint32_t a = 0;
        uint32_t b = 0;
        std::memcpy (&a, l + k, sizeof a);
        std::memcpy (&b, r + k, sizeof b);
        carried |= ((a & 0x7f800000u) + 0x00800000u) | ((b & 0x7f800000u) + 0x00800000u);
    }
    return (carried & 0x80000000u) == 0;
}

} // namespace

void equalisePairRun (FourBandEq& left, FourBandEq& right, float* l, float* r, uint32_t count)
{
    // At 0 dB in every band, as by default, the filters change nothing; skip their arithmetic.
    if (left.isIdentity() && right.isIdentity() && passesThrough (left.sections) && passesThrough (right.sections)
        && allFinite (l, r, count))
    {
        passThrough (left.sections, l, count);
        passThrough (right.sections, r, count);
        return;
    }

    constexpr int sections = FourBandEq::sectionCount;
    SectionLanes lanes[sections];
    for (int i = 0; i < sections; ++i)
        lanes[i].load (left.sections[i], right.sections[i]);

    for (uint32_t k = 0; k < count; ++k)
    {
        Float2 sample { l[k], r[k] };
        Double2 y {};
        for (auto& s : lanes)
        {
            y = s.process (toDouble (sample));
            sample = toFloat (y);
        }
        l[k] = sample[0];
        r[k] = sample[1];

        // y - y is zero exactly when y is finite; a lane that is not restarts from silence. A
        // branch, not a select, so the next sample's sections need not wait for this one's last.
        const Double2 zeroIfFinite = y - y;
        if (__builtin_expect (! (zeroIfFinite[0] == 0.0 && zeroIfFinite[1] == 0.0), 0))
            for (int lane = 0; lane < 2; ++lane)
                if (! (zeroIfFinite[lane] == 0.0))
                    for (auto& s : lanes)
                        s.clearLane (lane);
    }

    for (int i = 0; i < sections; ++i)
    {
        lanes[i].storeHistory (left.sections[i], 0);
        lanes[i].storeHistory (right.sections[i], 1);
    }
}

} // namespace torvell
