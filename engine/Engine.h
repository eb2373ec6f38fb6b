#pragma once

#include <lv2/core/lv2.h>

namespace torvell
{

// The host part of the engine URI belongs to the maker's site.
inline constexpr const char* engineUri = "https://oskaro.audio/plugins/torvell";

// The engine's one descriptor; every caller reaches the engine through it.
const LV2_Descriptor* engineDescriptor();

} // namespace torvell
