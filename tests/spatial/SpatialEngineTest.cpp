/*
 * Checks the spatial stage inside the full engine, where the port switch turns it on and audio
 * arrives in blocks. The first test removes the other stages from the path and compares the added
 * signal with a direct convolution; the second keeps them and requires identical output for
 * different block sizes.
 */
#include "EngineFixture.h"
#include "SpatialTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace torvell::test
{
namespace
{

// With every other stage out of the path, the engine adds exactly the ambience of L + R to each
// side, fading in from the block in which the switch turns on.
TEST (SpatialInEngine, SwitchAddsTheAmbienceToBothOutputs)
{
    EngineHarness h;
    h.makeTransparent();
    h.control (portSpatialStereo) = 1.0f;
    // Silence lets the fade-in finish without putting signal into the convolver's history, so the
    // comparison can begin at the first sample. The assertion confirms that the gain has reached
    // one.
    h.runConstant (720, 0.0f);
    ASSERT_EQ (h.instance().spatial.wet, 1.0f);

    constexpr size_t length = 12000;
    const std::vector<float> inL = randomSignal (length, 51, 0.5f), inR = randomSignal (length, 52, 0.5f);
    std::vector<float> outL, outR;
    h.runStream (inL, inR, 256, outL, outR);

    for (int side = 0; side < 2; ++side)
    {
        const std::vector<double> expected = directAmbience (inL, inR, side);
        const auto& in = side == 0 ? inL : inR;
        const auto& out = side == 0 ? outL : outR;
        for (size_t t = 0; t < length; ++t)
            ASSERT_NEAR (double (out[t]) - in[t], expected[t], 1.0e-6) << "side " << side << ", sample " << t;
    }
}

TEST (SpatialInEngine, AnyBlockSizeGivesTheOutputOf32FrameBlocks)
{
    constexpr size_t length = 9000;
    const std::vector<float> inL = randomSignal (length, 61, 0.3f), inR = randomSignal (length, 62, 0.3f);

    // Each rendering gets a new engine, so all start from the same state. The switch is on from
    // the first frame, so the fade-in is compared too.
    auto render = [&] (size_t blockSize, std::vector<float>& outL, std::vector<float>& outR) {
        EngineHarness h;
        h.control (portSpatialStereo) = 1.0f;
        h.runStream (inL, inR, blockSize, outL, outR);
    };

    std::vector<float> refL, refR;
    render (32, refL, refR);
    for (size_t blockSize : { size_t (1), size_t (7), size_t (33), size_t (100), size_t (512), size_t (4096) })
    {
        std::vector<float> outL, outR;
        render (blockSize, outL, outR);
        // Vector equality allows no tolerance: size and every sample must match.
        EXPECT_EQ (outL, refL) << "blocks of " << blockSize;
        EXPECT_EQ (outR, refR) << "blocks of " << blockSize;
    }
}

} // namespace
} // namespace torvell::test
