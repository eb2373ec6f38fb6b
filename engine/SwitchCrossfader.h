#pragma once

#include <cmath>
#include <cstdint>

namespace torvell
{

// Switches a discrete setting through a raised-cosine dip to silence: fade out, switch, fade in.
template <typename Setting>
struct SwitchCrossfader
{
    enum State : int32_t { idle = 0, fadingOut = 1, fadingIn = 2 };

    Setting current {};
    Setting requested {};
    uint32_t length = 1;
    uint32_t counter = 0;
    int32_t state = idle;

    void restAt (Setting value, uint32_t fadeLength)
    {
        current = requested = value;
        length = fadeLength < 1 ? 1u : fadeLength;
        counter = 0;
        state = idle;
    }

    void request (Setting v)
    {
        requested = v;
        if (state == idle && v != current)
        {
            state = fadingOut;
            counter = 0;
        }
    }

    // True when the next advance() switches the setting.
    bool switchesOnNextFrame() const { return state == fadingOut && counter + 1 >= length; }

    // Returns the fade gain for this frame; `current` afterwards is the setting in force.
    // `switched` is set on the frame at which the setting changes.
    float advance (bool& switched)
    {
        switched = false;
        if (state == idle)
            return 1.0f;

        ++counter;
        const float ratio = static_cast<float> (counter) / static_cast<float> (length);
        const float phi = 3.14159265f * (ratio < 1.0f ? ratio : 1.0f);

        if (state == fadingOut)
        {
            if (counter >= length)
            {
                current = requested;
                counter = 0;
                state = fadingIn;
                switched = true;
                return 0.0f;
            }
            return 0.5f + 0.5f * std::cos (phi);
        }

        if (counter >= length)
        {
            counter = 0;
            state = requested != current ? fadingOut : idle;
            return 1.0f;
        }
        return 0.5f - 0.5f * std::cos (phi);
    }
};

} // namespace torvell
