#pragma once

#include "amp/AmpStage.h"
#include "booster/BoosterStage.h"
#include "isa/InstructionSet.h"

namespace torvell
{

// The booster's models over one run and the amplifier's over the run before it, stepped in the same
// loops. The two models' chains of dependent operations are independent of each other, so the
// processor overlaps them instead of waiting on each in turn. The booster's run must have its models
// in lockstep. Each model's results are exactly those of its own loop.
using OverlappedModelsRun = void (*) (BoosterStage& boosterL, BoosterStage& boosterR, BoosterStage::PairRun& booster,
                                      AmpModel& ampL, AmpModel& ampR, AmpPairRun& amp);

OverlappedModelsRun overlappedModelsRunFor (InstructionSet set);

} // namespace torvell
