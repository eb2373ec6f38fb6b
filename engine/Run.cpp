#include "ControlMapping.h"
#include "DeferredIncrease.h"
#include "EngineInstance.h"
#include "MaxRunFrames.h"
#include "PortReading.h"
#include "amp/AmpStage.h"
#include "eq/PairedEqRun.h"

namespace torvell
{

namespace
{

void bypassCopy (const float* inL, const float* inR, float* outL, float* outR, uint32_t n)
{
    for (uint32_t i = 0; i < n; ++i)
    {
        const float l = inL[i];
        const float r = inR[i];
        outL[i] = l;
        if (outR != nullptr)
            outR[i] = r;
    }
}

void applyBlockEvents (EngineInstance& e, const BlockControls& c, uint32_t n)
{
    if (c.resetValue >= 0.5f && e.previousReset < 0.5f)
        activateInstance (e);
    e.previousReset = c.resetValue;

    e.spatial.setOn (c.spatialOn);

    if (c.speakerOn && e.previousSpeakerOn == 0)
    {
        e.strip[0].cabinet.reset();
        e.strip[1].cabinet.reset();
    }
    e.previousSpeakerOn = c.speakerOn ? 1 : 0;

    for (auto& b : e.booster)
        b.mix.retarget (c.boosterOn ? 1.0f : 0.0f);

    for (int ch = 0; ch < 2; ++ch)
    {
        ChannelStrip& s = e.strip[ch];
        s.age.retarget (c.age);
        s.cabinetMix.retarget (c.speakerOn ? 1.0f : 0.0f);
        s.cabinet.setRequestedVoice (c.voice[ch]);
    }

    applyGainTargets (e, c, n);

    e.eqPosition.request (c.eqPosition);
    e.ampMode.request (c.stereoDrive ? 1 : 0);
}

// The cabinets run while the speaker is on or either mix fade is still audible. A ramp's
// countdown and the value it lands on tell, before the run, for how many frames that holds:
// always a first stretch of the run.
uint32_t framesWithCabinets (const EngineInstance& e, bool speakerOn, uint32_t count)
{
    if (speakerOn)
        return count;
    uint32_t frames = 0;
    for (const auto& s : e.strip)
    {
        const LinearRamp& mix = s.cabinetMix;
        const float atRest = mix.countdown != 0 ? mix.target : mix.current;
        const uint32_t moving = mix.countdown < count ? mix.countdown : count;
        const uint32_t needed = atRest > 1.0e-9f ? count : moving;
        frames = needed > frames ? needed : frames;
    }
    return frames;
}

// Per-frame settings of one run: a stretch of at most maxRunFrames frames in which the EQ's
// position, coefficients and history do not change, so every stage can take the run as a whole.
struct RunPlan
{
    uint32_t count = 0;
    int eqPosition = 0;
    float eqFade[maxRunFrames];
    float modeFade[maxRunFrames];
    bool stereoDrive[maxRunFrames];
};

// Advances the frame-rate switches over the next run. The EQ's glide step and a change of its
// position only ever fall on a run's first frame.
void planRun (EngineInstance& e, uint32_t available, RunPlan& plan)
{
    // A glide step changes the EQ's coefficients; with no glide under way it changes nothing, and
    // the run may go on past it. Glides only start between blocks.
    const bool eqGliding = e.strip[0].eq.glideCountdown() != 0 || e.strip[1].eq.glideCountdown() != 0;
    if (! eqGliding && e.eqPosition.state == FadeState::idle && e.ampMode.state == FadeState::idle)
    {
        // Nothing moves: the whole run at full level, and the glide steps passed do nothing.
        const uint32_t count = available < maxRunFrames ? available : static_cast<uint32_t> (maxRunFrames);
        e.eqUpdateCounter = (e.eqUpdateCounter + count) % eqUpdateInterval;
        const bool stereoDrive = e.ampMode.current != 0;
        for (uint32_t k = 0; k < count; ++k)
        {
            plan.eqFade[k] = 1.0f;
            plan.modeFade[k] = 1.0f;
            plan.stereoDrive[k] = stereoDrive;
        }
        plan.count = count;
        plan.eqPosition = e.eqPosition.current;
        return;
    }

    uint32_t k = 0;
    while (k < available && k < static_cast<uint32_t> (maxRunFrames))
    {
        if (k > 0 && ((e.eqUpdateCounter + 1 == eqUpdateInterval && eqGliding) || e.eqPosition.switchesOnNextFrame()))
            break;

        if (++e.eqUpdateCounter == eqUpdateInterval)
        {
            e.eqUpdateCounter = 0;
            e.strip[0].eq.updateRamp();
            e.strip[1].eq.updateRamp();
        }

        plan.eqFade[k] = e.eqPosition.advance();
        if (e.eqPosition.justSwitched())
        {
            e.strip[0].eq.clearHistory();
            e.strip[1].eq.clearHistory();
        }

        plan.modeFade[k] = e.ampMode.advance();
        plan.stereoDrive[k] = e.ampMode.current != 0;
        ++k;
    }
    plan.count = k;
    plan.eqPosition = e.eqPosition.current;
}

void equaliseRun (EngineInstance& e, float* l, float* r, uint32_t count)
{
    equalisePairRun (e.strip[0].eq, e.strip[1].eq, l, r, count);
}

// One run through every stage, each stage over the whole run before the next. The inputs are all
// read before any output is written, so the ports may share buffers.
void processRun (EngineInstance& e, const BlockControls& c, const RunPlan& plan, const float* inL,
                 const float* inR, float* outL, float* outR)
{
    ChannelStrip& left = e.strip[0];
    ChannelStrip& right = e.strip[1];
    const uint32_t count = plan.count;
    const int p = plan.eqPosition;

    float xl[maxRunFrames];
    float xr[maxRunFrames];
    float l[maxRunFrames];
    float r[maxRunFrames];
    for (uint32_t k = 0; k < count; ++k)
    {
        xl[k] = l[k] = inL[k];
        xr[k] = r[k] = inR[k];
    }

    if (p == 1)
        equaliseRun (e, l, r, count);
    BoosterStage::processPairRun (e.booster[0], e.booster[1], l, r, count, c.boosterMode);
    if (p == 2)
        equaliseRun (e, l, r, count);
    runAmpStageRun (left, right, l, r, count, c.ampOn, plan.stereoDrive, plan.modeFade);
    if (p == 3)
        equaliseRun (e, l, r, count);

    float cl[maxRunFrames];
    float cr[maxRunFrames];
    const uint32_t cabinetFrames = framesWithCabinets (e, c.speakerOn, count);
    left.cabinet.processRun (l, cl, cabinetFrames);
    right.cabinet.processRun (r, cr, cabinetFrames);
    for (uint32_t k = cabinetFrames; k < count; ++k)
    {
        cl[k] = l[k];
        cr[k] = r[k];
    }

    float mixL[maxRunFrames];
    float mixR[maxRunFrames];
    float gainL[maxRunFrames];
    float gainR[maxRunFrames];
    advanceRun (left.cabinetMix, mixL, static_cast<int> (count));
    advanceRun (right.cabinetMix, mixR, static_cast<int> (count));
    advanceRun (left.output, gainL, static_cast<int> (count));
    advanceRun (right.output, gainR, static_cast<int> (count));
    for (uint32_t k = 0; k < count; ++k)
    {
        l[k] = ((cl[k] - l[k]) * mixL[k] + l[k]) * gainL[k] * plan.eqFade[k];
        r[k] = ((cr[k] - r[k]) * mixR[k] + r[k]) * gainR[k] * plan.eqFade[k];
    }

    e.spatial.processRun (l, r, count);

    float power[maxRunFrames];
    advanceRun (e.power, power, static_cast<int> (count));
    for (uint32_t k = 0; k < count; ++k)
        outL[k] = (l[k] - xl[k]) * power[k] + xl[k];
    if (outR != nullptr)
        for (uint32_t k = 0; k < count; ++k)
            outR[k] = (r[k] - xr[k]) * power[k] + xr[k];
}

} // namespace

void runInstance (EngineInstance& e, uint32_t n)
{
    const float* inL = e.ports[portInL];
    float* outL = e.ports[portOutL];
    if (inL == nullptr || outL == nullptr)
        return;
    const float* inR = e.ports[portInR] != nullptr ? e.ports[portInR] : inL;
    float* outR = e.ports[portOutR];

    const bool en = readSwitch (e.ports[portEnabled], portTable[portEnabled].defaultValue >= 0.5f);
    e.power.retarget (en ? 1.0f : 0.0f);

    if (! en && e.power.countdown == 0 && e.power.current <= 1.0e-9f)
    {
        bypassCopy (inL, inR, outL, outR, n);
        e.active = 0;
        return;
    }

    if (en && e.active == 0)
    {
        activateInstance (e);
        e.active = 1;
    }

    const BlockControls c = readControls (e);
    applyBlockEvents (e, c, n);

    RunPlan plan;
    for (uint32_t i = 0; i < n; i += plan.count)
    {
        planRun (e, n - i, plan);
        processRun (e, c, plan, inL + i, inR + i, outL + i, outR != nullptr ? outR + i : nullptr);
    }

    if (! en && e.power.countdown == 0 && e.power.current <= 1.0e-9f)
        e.active = 0;
}

} // namespace torvell
