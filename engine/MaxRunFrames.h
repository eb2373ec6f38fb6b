#pragma once

namespace torvell
{

// The block loop hands each stage up to this many frames at a time, so a stage can run its
// oversamplers and its model as separate passes over the run. A run ends early at an EQ glide
// step while a glide is under way; the longer the runs, the less each pass's setup costs.
inline constexpr int maxRunFrames = 64;

} // namespace torvell
