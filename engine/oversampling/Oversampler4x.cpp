#include "oversampling/Oversampler4x.h"

namespace torvell
{

void Oversampler4x::reset()
{
    up1.reset();
    up2.reset();
    down1.reset();
    down2.reset();
}

void Oversampler4x::upsample (float x, float q[4])
{
    float p0 = 0.0f;
    float p1 = 0.0f;
    up1.process (x, p0, p1);
    up2.process (p0, q[0], q[1]);
    up2.process (p1, q[2], q[3]);
}

float Oversampler4x::downsample (const float r[4])
{
    const float d0 = down1.process (r[0], r[1]);
    const float d1 = down1.process (r[2], r[3]);
    return down2.process (d0, d1);
}

} // namespace torvell
