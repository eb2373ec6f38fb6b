/*
 * Computes the amplifier one sample at a time in double precision, as a yardstick for the engine's
 * single-precision model. A sample given to step passes two detector-driven couplings, three
 * high-passes, two curves, two shapers and a push-pull pair whose bias sags under loud signals.
 * The couplings, high-passes and envelope each keep one state between samples, so step must run
 * once per sample in signal order. A caller may overwrite those states to start a step from
 * another model's position.
 */
#pragma once

#include "amp/AmpCurves.h"

#include <algorithm>
#include <cmath>

namespace torvell::test
{

// A double-precision transcription of the amplifier's per-sample equations, written apart from
// the engine code: its tanh interpolates freshly computed tanh values, its curves read the
// tables in double, and its constants are typed in again here.
struct ReferenceAmp
{
    // Works on the magnitude and restores the sign, so the result is odd. For x = 0.018, p is 1.5
    // and the result lies midway between tanh(0.012) and tanh(0.024). From 6 on it holds tanh(6).
    static double tanhT (double x)
    {
        const double a = std::fabs (x);
        if (a >= 6.0)
            return std::copysign (std::tanh (6.0), x);
        const double p = a / 0.012;
        const double i = std::floor (p);
        const double v0 = std::tanh (0.012 * i);
        const double v1 = std::tanh (0.012 * (i + 1.0));
        return std::copysign (v0 + (p - i) * (v1 - v0), x);
    }

    static double curve (double x, double lo, double hi, const float* table)
    {
        const double p = (x - lo) / (hi - lo) * (ampCurvePoints - 1);
        if (p <= 0.0)
            return table[0];
        if (p >= ampCurvePoints - 1)
            return table[ampCurvePoints - 1];
        const auto i = static_cast<int> (p);
        return table[i] + (p - i) * (double (table[i + 1]) - double (table[i]));
    }

    // At the positive knee the outer tanh term is zero, so both pieces give tp * midScale, and its
    // factor makes the outer slope equal the middle one, (1 - tp * tp) * mm. The negative side
    // mirrors this, with negKnee held as a positive distance.
    struct Shaper
    {
        double posKnee, negKnee, posRate, negRate, midRate, midScale;

        double operator() (double x) const
        {
            const double tp = tanhT (midRate * posKnee);
            const double tn = tanhT (midRate * negKnee);
            const double mm = midRate * midScale;
            if (x >= posKnee)
                return tp * midScale - tanhT ((x - posKnee) * posRate) * (tp * tp - 1.0) * mm / posRate;
            if (x <= -negKnee)
                return -tn * midScale - tanhT ((x + negKnee) * negRate) * (tn * tn - 1.0) * mm / negRate;
            return tanhT (x * midRate) * midScale;
        }
    };

    struct HighPass
    {
        double b0, a1, state = 0.0;

        HighPass (double hz, double g)
            : b0 (g / (g + 2.0 * M_PI * hz)), a1 ((2.0 * M_PI * hz - g) / (g + 2.0 * M_PI * hz))
        {
        }

        double operator() (double x)
        {
            const double y = b0 * x + state;
            state = -b0 * x - a1 * y;
            return y;
        }
    };

    struct Coupling
    {
        double poleA, poleB, gain, offset, state = 0.0;

        Coupling (double hzA, double hzB, double detectorGain, double detectorOffset, double g)
            : poleA (pole (hzA, g)), poleB (pole (hzB, g)), gain (detectorGain), offset (detectorOffset)
        {
        }

        static double pole (double hz, double g) { return (2.0 * M_PI * hz - g) / (2.0 * M_PI * hz + g); }

        double operator() (double x)
        {
            const double y = x + state;
            const double e = std::clamp (tanhT ((y - offset) * gain) / tanhT (gain), -1.0, 1.0);
            // The pole slides from poleA at e = -1 to poleB at e = 1; the present output chooses
            // it, but it acts on the next sample through state.
            const double k = poleA + (e + 1.0) * 0.5 * (poleB - poleA);
            state = -(k * y + x);
            return y;
        }
    };

    double age = 1.0;
    // Must stay declared ahead of the filters: members are initialised in declaration order, and
    // the filters' initialisers read g.
    double g;
    Coupling input { 15.95863, 0.14968896, 39.8, -8.08444, g };
    HighPass hp1 { 15.45986, g };
    Coupling interstage { 2.9547713, 6.965175, 5.21753, -0.15481776, g };
    Shaper interstageShaper { 0.5466103, 0.015173987, 0.10580671, 60.309025, 22.092897, -0.462865 };
    HighPass hp2 { 5.627225, g };
    double envState = 0.0;
    double envB0 = 2.0 * M_PI * 1.1329281 / (g + 2.0 * M_PI * 1.1329281);
    double envA1 = (2.0 * M_PI * 1.1329281 - g) / (g + 2.0 * M_PI * 1.1329281);
    HighPass hp3 { 18.38648, g };
    Shaper outputShaper { 0.51789117, 0.28978568, 8.648363, 2.3056812, 0.031532954, 33.336773 };

    explicit ReferenceAmp (double modelRate) : g (2.0 * modelRate) {}

    // One half of the push-pull pair: what it conducts for drive w.
    double half (double w, double n) const { return std::max (0.0, w - tanhT (std::clamp (w, -2.0, 2.0))) / n; }

    double step (double u)
    {
        const double y = std::clamp (input (u), -1.0, 1.0);
        const double r = hp1 (curve (y, -1.0, 1.0, PreampCurve));
        const double t = std::clamp (interstage (r), -0.3, 0.3);
        const double j = hp2 (interstageShaper (t));

        const double d = std::max (j - 0.10082967, 0.0) * envB0;
        const double env = envState + d;
        envState = d - envA1 * env;
        // For a steady j, env settles at the excess itself: j held at 0.20082967 gives env 0.1 and
        // a shift of about 0.187, which lowers the drive of both halves alike.
        const double shift = env * 1.8723977;

        const double n = age * 3.4004784;
        // With no signal both halves see w = 1 and cancel, so c is 0. The age must not be zero,
        // since n divides.
        const double c = std::clamp (half ((j - shift) * n + 1.0, n) - half (1.0 - n * (j + shift), n), -0.15, 0.15);
        const double o = std::clamp (hp3 (curve (c, -0.15, 0.15, PowerCurve)), -1.0, 1.0);
        return outputShaper (o);
    }
};

} // namespace torvell::test
