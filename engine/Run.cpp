#include "ControlMapping.h"
#include "DeferredIncrease.h"
#include "EngineInstance.h"
#include "amp/AmpStage.h"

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

    ChannelStrip& left = e.strip[0];
    ChannelStrip& right = e.strip[1];

    for (uint32_t i = 0; i < n; ++i)
    {
        if (++e.eqUpdateCounter == 16)
        {
            e.eqUpdateCounter = 0;
            left.eq.updateRamp();
            right.eq.updateRamp();
        }

        bool eqSwitched = false;
        const float g = e.eqPosition.advance (eqSwitched);
        const int p = e.eqPosition.current;
        if (eqSwitched)
        {
            left.eq.clearHistory();
            right.eq.clearHistory();
        }

        bool modeSwitched = false;
        const float m = e.ampMode.advance (modeSwitched);
        const bool stereoDrive = e.ampMode.current != 0;

        const float xl = inL[i];
        const float xr = inR[i];
        float l = xl;
        float r = xr;

        if (p == 1)
        {
            l = left.eq.process (l);
            r = right.eq.process (r);
        }

        BoosterStage::processPair (e.booster[0], e.booster[1], l, r, c.boosterMode);

        if (p == 2)
        {
            l = left.eq.process (l);
            r = right.eq.process (r);
        }

        runAmpStage (left, right, l, r, c.ampOn, stereoDrive, m);

        if (p == 3)
        {
            l = left.eq.process (l);
            r = right.eq.process (r);
        }

        float cl = l;
        float cr = r;
        if (cabinetsNeeded (e, c.speakerOn))
        {
            cl = left.cabinet.processSample (l);
            cr = right.cabinet.processSample (r);
        }
        const float mixL = left.cabinetMix.advance();
        const float mixR = right.cabinetMix.advance();
        l = (cl - l) * mixL + l;
        r = (cr - r) * mixR + r;

        l *= left.output.advance();
        r *= right.output.advance();

        l *= g;
        r *= g;

        e.spatial.process (l, r);

        const float w = e.power.advance();
        outL[i] = (l - xl) * w + xl;
        if (outR != nullptr)
            outR[i] = (r - xr) * w + xr;
    }

    if (! en && e.power.countdown == 0 && e.power.current <= 1.0e-9f)
        e.active = 0;
}

} // namespace torvell
