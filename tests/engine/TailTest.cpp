#include "EngineFixture.h"
#include "RandomSignal.h"
#include "TailLength.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace torvell
{
namespace
{

struct TailCase
{
    double rate;
    bool ampOn;
    float quietBeyondTail; // the ring past the reported tail, relative to the output's peak
};

// The output caused by a burst of noise: the same instance fed silence throughout is subtracted,
// so the amplifier's resting output does not count as ring.
struct BurstResponse
{
    std::vector<float> difference;
    size_t burstEnd = 0;
    float peak = 0.0f;
};

BurstResponse respondToBurst (const TailCase& c)
{
    constexpr size_t start = 4800;
    constexpr size_t burst = 4800;
    const size_t total = start + burst + 3 * tailFrames;
    std::vector<float> inL (total, 0.0f);
    const auto noise = test::randomSignal (burst, 31, 0.5f);
    std::copy (noise.begin(), noise.end(), inL.begin() + long (start));

    BurstResponse response;
    response.burstEnd = start + burst;
    std::vector<float> out[2][2];
    for (int fed = 0; fed < 2; ++fed)
    {
        test::EngineHarness h (c.rate);
        h.control (portAc30On) = c.ampOn ? 1.0f : 0.0f;
        h.control (portSpatialStereo) = 1.0f;
        const std::vector<float> in = fed == 0 ? std::vector<float> (total, 0.0f) : inL;
        h.runStream (in, in, 512, out[fed][0], out[fed][1]);
    }
    response.difference.resize (total);
    for (size_t i = 0; i < total; ++i)
        response.difference[i] = std::max (std::fabs (out[1][0][i] - out[0][0][i]), std::fabs (out[1][1][i] - out[0][1][i]));
    response.peak = *std::max_element (response.difference.begin(), response.difference.end());
    return response;
}

class Tail : public ::testing::TestWithParam<TailCase>
{
};

// With the ambience on, the ring lasts as long as the reported tail and is quiet after it.
TEST_P (Tail, RingEndsWithinTheReportedTail)
{
    const auto& c = GetParam();
    const auto r = respondToBurst (c);
    ASSERT_GT (r.peak, 0.01f);

    float beyond = 0.0f;
    for (size_t i = r.burstEnd + tailFrames; i < r.difference.size(); ++i)
        beyond = std::max (beyond, r.difference[i]);
    EXPECT_LT (beyond, r.peak * c.quietBeyondTail);

    // Not overstated either: the ambience is still audible in the last 1000 frames of the tail.
    float late = 0.0f;
    for (size_t i = r.burstEnd + tailFrames - 1000; i < r.burstEnd + tailFrames; ++i)
        late = std::max (late, r.difference[i]);
    EXPECT_GT (late, r.peak * 1.0e-6f);
}

INSTANTIATE_TEST_SUITE_P (Rates, Tail,
                          ::testing::Values (TailCase { 44100.0, false, 1.0e-5f }, TailCase { 48000.0, false, 1.0e-5f },
                                             TailCase { 96000.0, false, 1.0e-5f }, TailCase { 44100.0, true, 1.0e-3f },
                                             TailCase { 48000.0, true, 1.0e-3f }, TailCase { 96000.0, true, 1.0e-3f }),
                          [] (const auto& test)
                          {
                              return std::to_string (static_cast<int> (test.param.rate)) + (test.param.ampOn ? "_amp" : "_linear");
                          });

} // namespace
} // namespace torvell
