#pragma once

#include "oversampling/HalfbandDownsampler.h"
#include "oversampling/HalfbandUpsampler.h"

#include <cstring>

namespace torvell
{

// Two cascaded interpolators and two cascaded decimators: one host sample becomes four model-rate
// samples and four model-rate results become one host sample. The round trip delays by 39.75 samples.
struct Oversampler4x
{
    HalfbandUpsampler up1;
    HalfbandUpsampler up2;
    HalfbandDownsampler down1;
    HalfbandDownsampler down2;

    void reset();

    // q[0..3] receive the four model-rate samples in time order.
    TORVELL_FORCE_INLINE inline void upsample (float x, float q[4])
    {
        float p0 = 0.0f;
        float p1 = 0.0f;
        up1.process (x, p0, p1);
        up2.process (p0, q[0], q[1]);
        up2.process (p1, q[2], q[3]);
    }

    // r[0..3] are the model's four results in time order.
    TORVELL_FORCE_INLINE inline float downsample (const float r[4])
    {
        const float d0 = down1.process (r[0], r[1]);
        const float d1 = down1.process (r[2], r[3]);
        return down2.process (d0, d1);
    }

    // upsample over count host samples: q receives 4 * count model-rate samples.
    TORVELL_FORCE_INLINE inline void upsampleRun (const float* x, float* q, int count)
    {
        inChunks (count, [&] (int start, int n) TORVELL_FORCE_INLINE {
            interpolateOnce (x + start, n);
            interpolateTwice (q + 4 * start, n);
        });
    }

    // downsample over 4 * count model-rate results: y receives count host samples.
    TORVELL_FORCE_INLINE inline void downsampleRun (const float* r, float* y, int count)
    {
        inChunks (count, [&] (int start, int n) TORVELL_FORCE_INLINE {
            decimateOnce (r + 4 * start, n);
            decimateTwice (y + start, n);
        });
    }

    // upsampleRun and downsampleRun for both channels of a stereo pair. Each stage runs for one
    // channel and then the other, so the processor overlaps the two channels' chains of additions.
    static TORVELL_FORCE_INLINE inline void upsampleRunPair (Oversampler4x& left, Oversampler4x& right, const float* xL, const float* xR,
                                 float* qL, float* qR, int count)
    {
        inChunks (count, [&] (int start, int n) TORVELL_FORCE_INLINE {
            left.interpolateOnce (xL + start, n);
            right.interpolateOnce (xR + start, n);
            left.interpolateTwice (qL + 4 * start, n);
            right.interpolateTwice (qR + 4 * start, n);
        });
    }

    static TORVELL_FORCE_INLINE inline void downsampleRunPair (Oversampler4x& left, Oversampler4x& right, const float* rL, const float* rR,
                                   float* yL, float* yR, int count)
    {
        inChunks (count, [&] (int start, int n) TORVELL_FORCE_INLINE {
            left.decimateOnce (rL + 4 * start, n);
            right.decimateOnce (rR + 4 * start, n);
            left.decimateTwice (yL + start, n);
            right.decimateTwice (yR + start, n);
        });
    }

    // downsampleRunPair for results that come as pairs, r[2i] the left and r[2i + 1] the right
    // one of model-rate sample i (a model stepping both channels in lanes): they go straight into
    // each first decimator's lines, with no pass of their own to split them. The same bits.
    static TORVELL_FORCE_INLINE inline void downsamplePairedRun (Oversampler4x& left, Oversampler4x& right, const float* r,
                                     float* yL, float* yR, int count)
    {
        inChunks (count, [&] (int start, int n) TORVELL_FORCE_INLINE {
            const int atL = left.down1.append (2 * n);
            const int atR = right.down1.append (2 * n);
            splitChannelPairs (r + 8 * start, left.down1.firsts + atL, left.down1.seconds + atL, right.down1.firsts + atR,
                               right.down1.seconds + atR, 2 * n);
            left.decimateAppended (n);
            right.decimateAppended (n);
            left.decimateTwice (yL + start, n);
            right.decimateTwice (yR + start, n);
        });
    }

private:
    // Calls step (start, n) over count host samples in chunks of n <= runFrames from start. An
    // empty run still makes one call, with n = 0, which does nothing: so the compiler sees the
    // outputs written on every path (and does not warn of them as maybe uninitialised).
    template <class Step>
    static TORVELL_FORCE_INLINE inline void inChunks (int count, Step&& step)
    {
        int start = 0;
        do
        {
            step (start, count - start < runFrames ? count - start : runFrames);
            start += runFrames;
        } while (start < count);
    }

    // The two stages of a run of n <= runFrames host samples. The first interpolator writes straight
    // into the second one's line; the first decimator's results go to the second one's lines.
    TORVELL_FORCE_INLINE inline void interpolateOnce (const float* x, int n)
    {
        std::memcpy (up1.append (n), x, static_cast<size_t> (n) * sizeof (float));
        up1.interpolateNewest (up2.append (2 * n), n);
    }

    TORVELL_FORCE_INLINE inline void interpolateTwice (float* q, int n) { up2.interpolateNewest (q, 2 * n); }

    TORVELL_FORCE_INLINE inline void decimateOnce (const float* r, int n)
    {
        down1.appendPairs (r, 2 * n);
        decimateAppended (n);
    }

    // The first decimator over the 2 n pairs appended last, into the second one's lines.
    TORVELL_FORCE_INLINE inline void decimateAppended (int n)
    {
        float d[2 * runFrames];
        down1.decimateNewest (d, 2 * n);
        down2.appendPairs (d, n);
    }

    TORVELL_FORCE_INLINE inline void decimateTwice (float* y, int n) { down2.decimateNewest (y, n); }

    // The second stages take two samples per host sample, and a run at most fills their room.
    static constexpr int runFrames = halfbandRoom / 2;
};

} // namespace torvell
