#pragma once

namespace torvell
{

// One channel of the valve amplifier at 4x the host rate. Pass-through placeholder.
struct AmpModel
{
    double fs4 = 4.0;
    float age = 1.0f;

    void prepare (double modelRate);
    void reset();

    // One host-rate sample of both channels.
    static void processPair (AmpModel& left, AmpModel& right, float xL, float xR, float& yL, float& yR);
};

} // namespace torvell
