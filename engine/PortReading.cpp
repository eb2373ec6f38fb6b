/*
 * Turns host control floats into settings: the numeric readers settle a null port first and clamp
 * last, so only the caller's fallback, returned unclamped, can lie outside lo..hi.
 */
#include "PortReading.h"

#include <cmath>

namespace torvell
{

namespace
{
float clampTo (float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
} // namespace

bool readSwitch (const float* port, bool unconnected)
{
    return port == nullptr ? unconnected : *port >= 0.5f;
}

int readChoice (const float* port, int lo, int hi, int unconnected)
{
    if (port == nullptr)
        return unconnected;

    const double rounded = std::round (static_cast<double> (*port));
    int v = 0;
    // Tested before the cast because converting an out-of-range double to int is undefined; 3e9
    // leaves v at 0.
    if (std::isfinite (rounded) && rounded >= -2147483648.0 && rounded <= 2147483647.0)
        v = static_cast<int> (rounded);
    return v < lo ? lo : (v > hi ? hi : v);
}

float readLevelDb (const float* port, float lo, float hi, float unconnected)
{
    if (port == nullptr || ! std::isfinite (*port))
        return unconnected;

    const float clamped = clampTo (*port, lo, hi);
    const float snapped = std::round (clamped * 2.0f) * 0.5f;
    // Snapping can overshoot a bound that is off the grid: with hi = 5.3, 5.3 snaps to 5.5 and
    // returns to 5.3 here.
    return clampTo (snapped, lo, hi);
}

float readPlain (const float* port, float lo, float hi, float unconnected)
{
    if (port == nullptr || ! std::isfinite (*port))
        return unconnected;
    return clampTo (*port, lo, hi);
}

} // namespace torvell
