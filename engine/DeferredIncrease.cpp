/*
 * Offers the block's targets to eight gain ramps and both equalisers, collecting in one shared set
 * of flags whether anything is falling, moving or waiting to rise. A single fall therefore holds
 * back the rises of all the others. The waiting time is counted in frames across blocks, and when
 * it is long enough the targets are applied together.
 */
#include "DeferredIncrease.h"

#include "ControlMapping.h"
#include "EngineInstance.h"

#include <cmath>

namespace torvell
{

namespace
{

struct PolicyFlags
{
    bool decreasing = false;
    bool increasing = false;
    bool moving = false;
};

void offerGain (GainRamp& ramp, float v, PolicyFlags& flags)
{
    // The floor, -120 dB, keeps the target of a fall above zero.
    const float t = v > 1.0e-6f ? v : 1.0e-6f;
    // The margin stops tiny differences from restarting a ramp: with a target of 1, an offer of
    // 0.9999995 changes nothing.
    if (ramp.target * 0.999999f > t)
    {
        ramp.retarget (t);
        flags.decreasing = true;
    }
    else
    {
        // A fall begun in an earlier block still counts while its ramp runs.
        if (ramp.countdown != 0 && ramp.factor < 1.0f)
            flags.decreasing = true;
        if (v > ramp.target * 1.000001f)
            flags.increasing = true;
    }
    if (ramp.countdown != 0)
        flags.moving = true;
}

void offerEq (EngineInstance& e, const EqParams& wanted, PolicyFlags& flags)
{
    // Both equalisers are given the same targets here, so the left one answers for the pair.
    FourBandEq& left = e.strip[0].eq;
    if (! left.isInitialised())
    {
        e.strip[0].eq.setTargets (wanted);
        e.strip[1].eq.setTargets (wanted);
        return;
    }

    // Only the four gains are held back; the two centre frequencies pass straight through. With a
    // target of 3 dB, a wanted 1 is taken now, while a wanted 5 stays at 3 and is marked as
    // waiting.
    EqParams held = wanted;
    for (int k = 0; k < 4; ++k)
    {
        const float t = left.targetGain (k);
        if (wanted[k] < t - 1.0e-4f)
        {
            held[k] = wanted[k];
            flags.decreasing = true;
        }
        else
        {
            held[k] = t;
            if (wanted[k] > t + 1.0e-4f)
                flags.increasing = true;
        }
    }

    if (left.glideCountdown() != 0)
    {
        flags.moving = true;
        for (int k = 0; k < 4; ++k)
            if (left.gainStep (k) < 0.0f)
                flags.decreasing = true;
    }

    e.strip[0].eq.setTargets (held);
    e.strip[1].eq.setTargets (held);
}

} // namespace

void applyGainTargets (EngineInstance& e, const BlockControls& c, uint32_t frames)
{
    PolicyFlags flags;

    GainRamp* ramps[8] = { &e.booster[0].inputGain, &e.booster[1].inputGain,
                           &e.booster[0].outputGain, &e.booster[1].outputGain,
                           &e.strip[0].drive, &e.strip[1].drive,
                           &e.strip[0].output, &e.strip[1].output };
    const float values[8] = { c.boosterInputGain, c.boosterInputGain,
                              c.boosterOutputGain, c.boosterOutputGain,
                              c.driveGain, c.driveGain,
                              c.outputGain, c.outputGain };

    for (int i = 0; i < 8; ++i)
        offerGain (*ramps[i], values[i], flags);

    offerEq (e, c.eq, flags);

    // The count stops at the top of its range instead of wrapping to a small number. It is kept
    // while a ramp still moves, even if no rise is wanted.
    if (flags.increasing)
        e.pendingIncrease = frames > 0xffffffffu - e.pendingIncrease ? 0xffffffffu : e.pendingIncrease + frames;
    else if (! flags.moving)
        e.pendingIncrease = 0;

    // At 48 kHz the threshold is 1200 frames, so with blocks of 512 a rise starts in the third.
    // The count is not cleared here, so a further rise asked for while this one still moves needs
    // no new wait.
    if (! flags.decreasing && flags.increasing && e.pendingIncrease >= e.pendingThreshold)
    {
        for (int i = 0; i < 8; ++i)
            ramps[i]->retarget (values[i]);
        e.strip[0].eq.setTargets (c.eq);
        e.strip[1].eq.setTargets (c.eq);
    }
}

} // namespace torvell
