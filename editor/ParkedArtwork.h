#pragma once

#include "ScaledLayer.h"

// The canvas artwork's scaled copy outlives its window: a window leaves it here as it closes and
// the next one to open takes it, so a window reopened at the same scale starts from the copy
// instead of resampling the background for its first paint. One copy at most (about 2 MB at 75 %),
// the one left by the window closed last, kept until the framework shuts down. Message thread only.
namespace ParkedArtwork
{
void park (ScaledLayer&& layer);

// The parked layer, or an empty one for canvas artwork when none is parked.
ScaledLayer take();
} // namespace ParkedArtwork
