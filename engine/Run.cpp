#include "ControlMapping.h"
#include "DeferredIncrease.h"
#include "EngineInstance.h"
#include "RunLength.h"
#include "amp/AmpStage.h"

#include <utility>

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

bool cabinetsNeeded (const EngineInstance& e, bool speakerOn)
{
    if (speakerOn)
        return true;
    for (const auto& s : e.strip)
        if (s.cabinetMix.countdown != 0 || s.cabinetMix.current > 1.0e-9f)
            return true;
    return false;
}

// Per-frame settings of one run: a stretch of at most maxRunFrames frames in which the EQ's
// position, coefficients and history do not change, so every stage can take the run as a whole.
struct RunPlan
{
    uint32_t count = 0;
    int eqPosition = 0;
    // The EQ's glide step and a change of its position, both due on the run's first frame.
    bool eqGlideStep = false;
    bool eqSwitched = false;
    float eqFade[maxRunFrames];
    float modeFade[maxRunFrames];
    bool stereoDrive[maxRunFrames];
};

// Advances the frame-rate switches over the next run. The EQ's glide step and a change of its
// position only ever fall on a run's first frame; they are recorded here and applied to the EQs
// by startEq, so that a run can be planned while the run before it is still being processed.
void planRun (EngineInstance& e, uint32_t available, RunPlan& plan)
{
    plan.eqGlideStep = false;
    plan.eqSwitched = false;
    uint32_t k = 0;
    while (k < available && k < static_cast<uint32_t> (maxRunFrames))
    {
        if (k > 0 && (e.eqUpdateCounter + 1 == 16 || e.eqPosition.switchesOnNextFrame()))
            break;

        if (++e.eqUpdateCounter == 16)
        {
            e.eqUpdateCounter = 0;
            plan.eqGlideStep = true;
        }

        bool eqSwitched = false;
        plan.eqFade[k] = e.eqPosition.advance (eqSwitched);
        plan.eqSwitched = plan.eqSwitched || eqSwitched;

        bool modeSwitched = false;
        plan.modeFade[k] = e.ampMode.advance (modeSwitched);
        plan.stereoDrive[k] = e.ampMode.current != 0;
        ++k;
    }
    plan.count = k;
    plan.eqPosition = e.eqPosition.current;
}

void startEq (EngineInstance& e, const RunPlan& plan)
{
    if (plan.eqGlideStep)
    {
        e.strip[0].eq.updateRamp();
        e.strip[1].eq.updateRamp();
    }
    if (plan.eqSwitched)
    {
        e.strip[0].eq.clearHistory();
        e.strip[1].eq.clearHistory();
    }
}

void equaliseRun (EngineInstance& e, float* l, float* r, uint32_t count)
{
    for (uint32_t k = 0; k < count; ++k)
    {
        l[k] = e.strip[0].eq.process (l[k]);
        r[k] = e.strip[1].eq.process (r[k]);
    }
}

// One run on its way through the stages. The inputs are all read before any output is written,
// so the ports may share buffers.
struct RunInFlight
{
    RunPlan plan;
    const float* inL = nullptr;
    const float* inR = nullptr;
    float* outL = nullptr;
    float* outR = nullptr;
    float xl[maxRunFrames];
    float xr[maxRunFrames];
    float l[maxRunFrames];
    float r[maxRunFrames];
    BoosterStage::PairRun booster;
};

// The run's front up to the booster's models: input, the EQ when it comes first, the booster's
// ramps and pre-filter.
void enterFront (EngineInstance& e, const BlockControls& c, RunInFlight& run)
{
    const uint32_t count = run.plan.count;
    for (uint32_t k = 0; k < count; ++k)
    {
        run.xl[k] = run.l[k] = run.inL[k];
        run.xr[k] = run.r[k] = run.inR[k];
    }
    if (run.plan.eqPosition == 1)
        equaliseRun (e, run.l, run.r, count);
    BoosterStage::enterRun (e.booster[0], e.booster[1], run.l, run.r, static_cast<int> (count), c.boosterMode,
                            run.booster);
}

// The amplifier's models over run, and the booster's over ahead (the next run, if any) in the
// same loops when both have their models in lockstep.
void runModels (EngineInstance& e, AmpPairRun& amp, bool ampOn, RunInFlight* ahead)
{
    AmpModel& left = e.strip[0].amp;
    AmpModel& right = e.strip[1].amp;
    if (ahead != nullptr && ampOn && ahead->booster.modelsInLockstep)
    {
        e.overlappedModels (e.booster[0], e.booster[1], ahead->booster, left, right, amp);
        return;
    }
    if (ampOn)
        runAmpModels (left, right, amp);
    if (ahead != nullptr)
        BoosterStage::runModels (e.booster[0], e.booster[1], ahead->booster);
}

// The rest of the run from the booster's output on: its mix, the EQ, the amplifier, cabinet,
// output, spatial stereo and power switch, writing the run's output.
void finishRun (EngineInstance& e, const BlockControls& c, RunInFlight& run, RunInFlight* ahead)
{
    ChannelStrip& left = e.strip[0];
    ChannelStrip& right = e.strip[1];
    const RunPlan& plan = run.plan;
    const uint32_t count = plan.count;
    const int p = plan.eqPosition;
    float* l = run.l;
    float* r = run.r;

    BoosterStage::leaveRun (run.booster, l, r);
    if (p == 2)
        equaliseRun (e, l, r, count);
    AmpPairRun amp;
    enterAmpRun ({ left.amp, left.drive, left.age }, { right.amp, right.drive, right.age }, l, r,
                 static_cast<int> (count), plan.stereoDrive, c.ampOn, amp);
    runModels (e, amp, c.ampOn, ahead);
    if (c.ampOn)
        leaveAmpRun (amp, l, r, plan.stereoDrive, plan.modeFade);
    if (p == 3)
        equaliseRun (e, l, r, count);

    for (uint32_t k = 0; k < count; ++k)
    {
        float cl = l[k];
        float cr = r[k];
        if (cabinetsNeeded (e, c.speakerOn))
        {
            cl = left.cabinet.processSample (l[k]);
            cr = right.cabinet.processSample (r[k]);
        }
        const float mixL = left.cabinetMix.advance();
        const float mixR = right.cabinetMix.advance();
        float yl = (cl - l[k]) * mixL + l[k];
        float yr = (cr - r[k]) * mixR + r[k];

        yl *= left.output.advance();
        yr *= right.output.advance();

        yl *= plan.eqFade[k];
        yr *= plan.eqFade[k];

        e.spatial.process (yl, yr);

        const float w = e.power.advance();
        run.outL[k] = (yl - run.xl[k]) * w + run.xl[k];
        if (run.outR != nullptr)
            run.outR[k] = (yr - run.xr[k]) * w + run.xr[k];
    }
}

void planNext (EngineInstance& e, RunInFlight& run, uint32_t start, uint32_t n, const float* inL, const float* inR,
               float* outL, float* outR)
{
    planRun (e, n - start, run.plan);
    run.inL = inL + start;
    run.inR = inR + start;
    run.outL = outL + start;
    run.outR = outR != nullptr ? outR + start : nullptr;
}

// The block as a pipeline of runs: while the amplifier's models take one run, the booster's take
// the next, in the same loops. Each stage still sees its runs in order, and the EQ's run-start
// changes land between its uses for the two runs.
void processBlock (EngineInstance& e, const BlockControls& c, uint32_t n, const float* inL, const float* inR,
                   float* outL, float* outR)
{
    RunInFlight runs[2];
    RunInFlight* current = &runs[0];
    RunInFlight* next = &runs[1];

    planNext (e, *current, 0, n, inL, inR, outL, outR);
    startEq (e, current->plan);
    enterFront (e, c, *current);
    BoosterStage::runModels (e.booster[0], e.booster[1], current->booster);

    for (uint32_t start = 0;;)
    {
        const uint32_t nextStart = start + current->plan.count;
        if (nextStart >= n)
        {
            finishRun (e, c, *current, nullptr);
            return;
        }
        planNext (e, *next, nextStart, n, inL, inR, outL, outR);
        // The next run's front can go first unless it needs the EQ while this run still does.
        const bool nextUsesEqEarly = next->plan.eqPosition == 1;
        if (! nextUsesEqEarly || current->plan.eqPosition == 1)
        {
            if (nextUsesEqEarly)
                startEq (e, next->plan);
            enterFront (e, c, *next);
            finishRun (e, c, *current, next);
            if (! nextUsesEqEarly)
                startEq (e, next->plan);
        }
        else
        {
            finishRun (e, c, *current, nullptr);
            startEq (e, next->plan);
            enterFront (e, c, *next);
            BoosterStage::runModels (e.booster[0], e.booster[1], next->booster);
        }
        std::swap (current, next);
        start = nextStart;
    }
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

    const float* enabledPort = e.ports[portEnabled];
    const bool en = enabledPort == nullptr || *enabledPort >= 0.5f;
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

    if (n > 0)
        processBlock (e, c, n, inL, inR, outL, outR);

    if (! en && e.power.countdown == 0 && e.power.current <= 1.0e-9f)
        e.active = 0;
}

} // namespace torvell
