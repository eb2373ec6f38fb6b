#pragma once

namespace torvell
{

// The one spelling of pi in the engine; single-precision users take static_cast<float> (pi).
inline constexpr double pi = 3.14159265358979323846;

} // namespace torvell
