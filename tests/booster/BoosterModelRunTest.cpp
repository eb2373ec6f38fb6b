#include "RandomSignal.h"
#include "MaxRunFrames.h"
#include "booster/BoosterModelKernels.h"
#include "booster/TransistorStage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace torvell::test
{
namespace
{

std::unique_ptr<TransistorStage> preparedStage()
{
    auto t = std::make_unique<TransistorStage>();
    t->prepare (4.0 * 44100.0);
    return t;
}

bool sameBits (double a, double b) { return std::memcmp (&a, &b, sizeof a) == 0; }

struct Drive
{
    float amplitude;
    int voicing;
};

// The paired loop steps both channels in the two lanes of one register; each lane must give
// exactly what the one-channel loop gives on the same instruction set, from quiet input to drive
// far past both ends of the coupling and base-current tables, in both voicings.
TEST (BoosterModelRun, PairedLanesMatchOneChannelLoop)
{
    const BoosterModelKernels loops = kernelsFor<BoosterModelKernels> (chosenInstructionSet());
    const Drive drives[] = { { 0.001f, 1 }, { 0.3f, 0 }, { 3.0f, 1 }, { 1.0e4f, 0 } };
    for (const Drive& d : drives)
    {
        auto pairL = preparedStage();
        auto pairR = preparedStage();
        auto aloneL = preparedStage();
        auto aloneR = preparedStage();
        // Different signals and levels, so the lanes take different table rows and branches.
        const std::vector<float> xl = randomSignal (4800, 3u, d.amplitude);
        const std::vector<float> xr = randomSignal (4800, 4u, 0.3f * d.amplitude);

        for (size_t start = 0; start < xl.size(); start += maxRunFrames)
        {
            float yl[maxRunFrames];
            float yr[maxRunFrames];
            float el[maxRunFrames];
            float er[maxRunFrames];
            loops.pair (*pairL, *pairR, &xl[start], &xr[start], yl, yr, maxRunFrames, d.voicing);
            loops.single (*aloneL, &xl[start], el, maxRunFrames, d.voicing);
            loops.single (*aloneR, &xr[start], er, maxRunFrames, d.voicing);
            ASSERT_EQ (std::memcmp (yl, el, sizeof yl), 0) << "amplitude " << d.amplitude << " from " << start;
            ASSERT_EQ (std::memcmp (yr, er, sizeof yr), 0) << "amplitude " << d.amplitude << " from " << start;
        }
        for (const auto& [pair, alone] : { std::pair { pairL.get(), aloneL.get() }, { pairR.get(), aloneR.get() } })
        {
            EXPECT_TRUE (sameBits (pair->vCap, alone->vCap)) << "amplitude " << d.amplitude;
            EXPECT_TRUE (sameBits (pair->vCollector, alone->vCollector)) << "amplitude " << d.amplitude;
            EXPECT_TRUE (sameBits (pair->vEmitter, alone->vEmitter)) << "amplitude " << d.amplitude;
            EXPECT_TRUE (sameBits (pair->shelfLow, alone->shelfLow)) << "amplitude " << d.amplitude;
            EXPECT_TRUE (sameBits (pair->vOutDc, alone->vOutDc)) << "amplitude " << d.amplitude;
        }
    }
}

} // namespace
} // namespace torvell::test
