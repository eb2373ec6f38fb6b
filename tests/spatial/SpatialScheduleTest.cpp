#include "SpatialTestSupport.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace torvell::test
{
namespace
{

template <typename Stage>
std::vector<uint64_t> sliceTableOf (const Stage& stage)
{
    return { stage.sliceStart, stage.sliceStart + Stage::sliceCount + 1 };
}

template <typename Stage>
double totalWeight (const Stage& stage)
{
    return std::accumulate (stage.weights, stage.weights + Stage::unitCount, 0.0);
}

TEST (SpatialSchedule, SliceTablesAndWeightsAreTheFixedOnes)
{
    auto s = std::make_unique<SpatialStereo>();
    s->prepare (48000.0);

    EXPECT_EQ (sliceTableOf (s->mid), (std::vector<uint64_t> { 0, 6, 9, 14, 21 }));
    EXPECT_EQ (sliceTableOf (s->longStage),
               (std::vector<uint64_t> { 0, 1, 1, 2, 3, 4, 5, 5, 6, 6, 7, 7, 7, 8, 8, 9, 9, 10, 11, 12, 13, 14,
                                        14, 15, 16, 17, 18, 18, 19 }));
    EXPECT_DOUBLE_EQ (totalWeight (s->mid), 24.0);
    EXPECT_DOUBLE_EQ (totalWeight (s->longStage), 23.0);
    EXPECT_DOUBLE_EQ (s->mid.weights[1], 0.625);
    EXPECT_DOUBLE_EQ (s->longStage.weights[1], 0.875);
}

TEST (SpatialSchedule, SliceTableGivesTheLastSliceWhatIsLeft)
{
    // Equal weights in three slices of 7/3: a unit joins while its midpoint is within the share.
    const double weights[7] = { 1, 1, 1, 1, 1, 1, 1 };
    uint64_t start[5] = {};
    computeSliceTable (weights, 7, 3, start);
    EXPECT_EQ ((std::vector<uint64_t> (start, start + 4)), (std::vector<uint64_t> { 0, 2, 5, 7 }));

    // One heavy unit overruns its share, so the slice after it stays empty.
    const double heavy[3] = { 1, 6, 1 };
    computeSliceTable (heavy, 3, 4, start);
    EXPECT_EQ ((std::vector<uint64_t> (start, start + 5)), (std::vector<uint64_t> { 0, 1, 2, 2, 3 }));
}

// Where in the 32-sample block the heavy work happens: the block step at the last sample, long
// slices at sample 8, mid slices at sample 16, never two on one sample.
TEST (SpatialSchedule, HeavyStepsFallOnSamplesEightSixteenAndThirtyTwo)
{
    auto s = settledSpatial();
    std::vector<int> longSlicesAt (32, 0), midSlicesAt (32, 0);
    int blockSteps = 0;
    uint64_t lastLong = s->longStage.step;
    uint64_t lastMid = s->mid.step;
    for (int t = 0; t < 8192; ++t)
    {
        const uint64_t phase = s->blockIndex;
        float l = 0.25f, r = -0.125f;
        s->process (l, r);
        const bool longRan = s->longStage.step != lastLong && s->longStage.step != 0;
        const bool midRan = s->mid.step != lastMid && s->mid.step != 0;
        longSlicesAt[phase] += longRan ? 1 : 0;
        midSlicesAt[phase] += midRan ? 1 : 0;
        blockSteps += s->blockIndex == 0 ? 1 : 0;
        EXPECT_LE (int (longRan) + int (midRan) + int (s->blockIndex == 0), 1) << "sample " << t;
        lastLong = s->longStage.step;
        lastMid = s->mid.step;
    }
    // 8192 samples hold 8 long cycles of 28 slices and 32 mid cycles of 4 (give or take the edges).
    EXPECT_NEAR (longSlicesAt[7], 8 * 28, 28);
    EXPECT_NEAR (midSlicesAt[15], 32 * 4, 4);
    EXPECT_EQ (blockSteps, 8192 / 32);
    for (int phase = 0; phase < 32; ++phase)
    {
        EXPECT_EQ (longSlicesAt[phase], phase == 7 ? longSlicesAt[7] : 0) << phase;
        EXPECT_EQ (midSlicesAt[phase], phase == 15 ? midSlicesAt[15] : 0) << phase;
    }
}

} // namespace
} // namespace torvell::test
