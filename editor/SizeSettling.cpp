/*
 * Counts timer ticks from the last size change, so a lone change after a quiet spell starts no
 * draft.
 */
#include "SizeSettling.h"

void SizeSettling::sizeChanged() noexcept
{
    changing = painted && ticksSinceChange < settleTicks;
    ticksSinceChange = 0;
}

bool SizeSettling::settleTick() noexcept
{
    if (ticksSinceChange >= settleTicks)
        return false;
    if (++ticksSinceChange < settleTicks || ! changing)
        return false;
    changing = false;
    return true;
}
