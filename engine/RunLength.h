#pragma once

namespace torvell
{

// The block loop hands each stage up to this many frames at a time, so a stage can run its
// oversamplers and its model as separate passes over the run. Sixteen frames are the span of
// one EQ glide step.
inline constexpr int maxRunFrames = 16;

} // namespace torvell
