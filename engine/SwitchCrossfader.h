#pragma once

#include "Pi.h"

#include <cmath>
#include <cstdint>

namespace torvell
{

// Where a SwitchCrossfader is in its dip; the same for every kind of setting.
enum class FadeState : int32_t
{
    idle = 0,
    fadingOut = 1,
    fadingIn = 2
};

// Switches a discrete setting through a raised-cosine dip to silence: fade out, switch, fade in.
template <typename Setting>
struct SwitchCrossfader
{
    Setting current {};
    Setting requested {};
    uint32_t length = 1;
    uint32_t counter = 0;
    FadeState state = FadeState::idle;

    void restAt (Setting value, uint32_t fadeLength)
    {
        current = requested = value;
        length = fadeLength < 1 ? 1u : fadeLength;
        counter = 0;
        state = FadeState::idle;
    }

    void request (Setting v)
    {
        requested = v;
        if (state == FadeState::idle && v != current)
        {
            state = FadeState::fadingOut;
            counter = 0;
        }
    }

    // True when the next advance() switches the setting.
    bool switchesOnNextFrame() const { return state == FadeState::fadingOut && counter + 1 >= length; }

    // True right after the advance() at which the setting changed.
    bool justSwitched() const { return state == FadeState::fadingIn && counter == 0; }

    // Returns the fade gain for this frame; `current` afterwards is the setting in force.
    float advance()
    {
        if (state == FadeState::idle)
            return 1.0f;

        ++counter;
        const float ratio = static_cast<float> (counter) / static_cast<float> (length);
        const float phi = static_cast<float> (pi) * (ratio < 1.0f ? ratio : 1.0f);

        if (state == FadeState::fadingOut)
        {
            if (counter >= length)
            {
                current = requested;
                counter = 0;
                state = FadeState::fadingIn;
                return 0.0f;
            }
            return 0.5f + 0.5f * std::cos (phi);
        }

        if (counter >= length)
        {
            counter = 0;
            state = requested != current ? FadeState::fadingOut : FadeState::idle;
            return 1.0f;
        }
        return 0.5f - 0.5f * std::cos (phi);
    }
};

} // namespace torvell
