#pragma once

#include <cstdint>
#include <optional>
#include <string>

// What the FLAC decoder makes of a whole file, decoded once from start to end. The framework's
// reader hides the decoder's complaints and pads with silence, so the render tool asks first.
struct FlacFrameCount
{
    int64_t decodedFrames = 0;
    // The decoder's first complaint, when audio still followed it: frames were lost in the middle,
    // and everything after would be heard early.
    std::optional<std::string> damage;
    int64_t framesBeforeDamage = 0;
};

FlacFrameCount countFlacFrames (const std::string& path);
