/*
 * Upsamples a stereo block by four and brings it straight back down, in place, one short run at a
 * time.
 */
#include "RoundTripKernels.h"

#include "MaxRunFrames.h"

#include <algorithm>

namespace torvell
{

namespace
{

TORVELL_KERNEL_ENTRY void stereo (Oversampler4x& left, Oversampler4x& right, float* l, float* r, uint32_t n)
{
    for (uint32_t start = 0; start < n; start += maxRunFrames)
    {
        // The last run takes the remainder, so n may be any length and no run outgrows the 4x
        // stack buffers.
        const int count = static_cast<int> (std::min<uint32_t> (maxRunFrames, n - start));
        float qL[4 * maxRunFrames];
        float qR[4 * maxRunFrames];
        Oversampler4x::upsampleRunPair (left, right, l + start, r + start, qL, qR, count);
        Oversampler4x::downsampleRunPair (left, right, qL, qR, l + start, r + start, count);
    }
}

} // namespace

TORVELL_KERNEL_TABLE (RoundTripKernels) = { stereo };

} // namespace torvell
