/*
 * Runs the halfband filters and the 4x oversampler over one input in several forms, storing the
 * results for a caller to compare. Filters are local to each call, so every form starts from fresh
 * state and carries history only between its own steps or runs.
 */
#include "RunFormKernels.h"

#include "oversampling/Oversampler4x.h"

#include <algorithm>

namespace torvell
{

namespace
{

using test::Streams;

TORVELL_FORCE_INLINE inline float curve (float v) { return v - 0.25f * v * v * v; }

TORVELL_KERNEL_ENTRY void perSample (const float* x, int frames, Streams& s)
{
    HalfbandUpsampler up;
    HalfbandDownsampler down;
    Oversampler4x os;
    for (int n = 0; n < frames; ++n)
    {
        up.process (x[n], s.up[2 * static_cast<size_t> (n)], s.up[2 * static_cast<size_t> (n) + 1]);
        // The decimator needs a whole pair, so it runs on odd frames: n = 1 turns x[0] and x[1]
        // into down[0].
        if (n % 2 == 1)
            s.down[static_cast<size_t> (n / 2)] = down.process (x[n - 1], x[n]);
        float* q = s.model.data() + 4 * n;
        os.upsample (x[n], q);
        float r[4];
        for (int i = 0; i < 4; ++i)
            r[i] = curve (q[i]);
        s.host[static_cast<size_t> (n)] = os.downsample (r);
    }
}

TORVELL_KERNEL_ENTRY void inRuns (const float* x, int frames, const std::vector<int>& runs, Streams& s)
{
    HalfbandUpsampler up;
    HalfbandDownsampler down;
    Oversampler4x os;
    size_t next = 0;
    for (int start = 0; start < frames;)
    {
        // The last run is cut to what is left: 2500 frames in runs of 1000 go as 1000, 1000, 500.
        // An empty run leaves start alone, so the pattern needs a positive length for the loop to
        // end.
        const int n = std::min (runs[next++ % runs.size()], frames - start);
        up.processRun (x + start, s.up.data() + 2 * start, n);
        float* q = s.model.data() + 4 * start;
        os.upsampleRun (x + start, q, n);
        // Room for 1000 frames at four samples each, so no run may be longer.
        float r[4 * 1000];
        for (int i = 0; i < 4 * n; ++i)
            r[i] = curve (q[i]);
        os.downsampleRun (r, s.host.data() + start, n);
        start += n;
    }
    // Counted in output frames: a run of n reads 2 * n inputs. The run pattern continues from
    // where the first loop left it.
    for (int start = 0; start < frames / 2;)
    {
        const int n = std::min (runs[next++ % runs.size()], frames / 2 - start);
        down.processRun (x + 2 * start, s.down.data() + start, n);
        start += n;
    }
}

constexpr int longestRun = 256;

TORVELL_KERNEL_ENTRY void bothDownsamplings (const float* xl, const float* xr, int frames, const std::vector<int>& runs,
                                             std::vector<float>& viaChannels, std::vector<float>& viaPairs)
{
    // Separate filters for each route, so neither disturbs the other's history.
    Oversampler4x channels[2];
    Oversampler4x pairs[2];
    size_t next = 0;
    for (int start = 0; start < frames;)
    {
        // Runs are capped to fit the fixed arrays: a length of 1000 would go as 256 frames, then
        // the next pattern entry.
        const int n = std::min ({ runs[next++ % runs.size()], frames - start, longestRun });
        float qL[4 * longestRun];
        float qR[4 * longestRun];
        float rL[4 * longestRun];
        float rR[4 * longestRun];
        float r[8 * longestRun];
        float yL[longestRun];
        float yR[longestRun];
        Oversampler4x::upsampleRunPair (channels[0], channels[1], xl + start, xr + start, qL, qR, n);
        for (int i = 0; i < 4 * n; ++i)
        {
            rL[i] = curve (qL[i]);
            rR[i] = curve (qR[i]);
            r[2 * i] = rL[i];
            r[2 * i + 1] = rR[i];
        }
        Oversampler4x::downsampleRunPair (channels[0], channels[1], rL, rR, yL, yR, n);
        for (int k = 0; k < n; ++k)
        {
            viaChannels[2 * static_cast<size_t> (start + k)] = yL[k];
            viaChannels[2 * static_cast<size_t> (start + k) + 1] = yR[k];
        }
        // Puts this pair through the same calls as the other. It may overwrite qL and qR because r
        // already holds the curve's results.
        Oversampler4x::upsampleRunPair (pairs[0], pairs[1], xl + start, xr + start, qL, qR, n);
        Oversampler4x::downsamplePairedRun (pairs[0], pairs[1], r, yL, yR, n);
        for (int k = 0; k < n; ++k)
        {
            viaPairs[2 * static_cast<size_t> (start + k)] = yL[k];
            viaPairs[2 * static_cast<size_t> (start + k) + 1] = yR[k];
        }
        start += n;
    }
}

} // namespace

// Filled by position, so the order must follow the struct's members.
TORVELL_KERNEL_TABLE (RunFormKernels) = { perSample, inRuns, bothDownsamplings };

} // namespace torvell
