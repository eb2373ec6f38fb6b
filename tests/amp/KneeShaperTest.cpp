/*
 * Checks the interstage and output knee shapers as a prepared AmpModel holds them. Both tests run
 * once per shaper: one looks for a jump in value or slope where the pieces join, the other
 * measures the gain at zero and the lowest and highest output over the shaper's input range.
 */
#include "amp/AmpModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace torvell::test
{
namespace
{

struct ShaperCase
{
    const char* name;
    // A pointer to member, so the same tests can pick either shaper out of the model.
    KneeShaper AmpModel::*record;
    float gain;        // slope at zero
    float range;       // inputs within +-range ...
    float lowest;      // ... give outputs from lowest ...
    float highest;     // ... to highest
};

class KneeShaperRecords : public ::testing::TestWithParam<ShaperCase>
{
protected:
    const KneeShaper& shaper()
    {
        model->prepare (192000.0);
        return (*model).*(GetParam().record);
    }

    std::unique_ptr<AmpModel> model = std::make_unique<AmpModel>();
};

TEST_P (KneeShaperRecords, PiecesMeetWithEqualValueAndSlope)
{
    const KneeShaper& s = shaper();
    // At ReferenceAmp's steepest rate, about 60, this moves the tanh argument by 0.012, one table
    // step; a much smaller h would let float rounding swamp the slopes.
    const float h = 2.0e-4f;
    for (float knee : { s.posKnee, -s.negKnee })
    {
        // Signed, so that dividing by it gives the true slope at either knee.
        const float outward = knee > 0.0f ? h : -h;
        const float inside = std::nextafter (knee, 0.0f);
        EXPECT_NEAR (s.shape (knee), s.shape (inside), 2.0e-6f) << "knee " << knee;

        const float slopeOutside = (s.shape (knee + outward) - s.shape (knee)) / outward;
        const float slopeInside = (s.shape (inside) - s.shape (inside - outward)) / outward;
        EXPECT_NEAR (slopeOutside, slopeInside, 0.02f * std::fabs (slopeInside) + 1.0e-3f) << "knee " << knee;
    }
}

TEST_P (KneeShaperRecords, GainAndOutputRangeAsVoiced)
{
    const ShaperCase& c = GetParam();
    const KneeShaper& s = shaper();
    const float d = 1.0e-4f;
    EXPECT_NEAR ((s.shape (d) - s.shape (-d)) / (2.0f * d), c.gain, 0.005f * std::fabs (c.gain));

    // The interstage gain is negative, so its lowest output comes from the positive end, where an
    // input of 0.3 saturates the middle piece near -0.4629.
    float lo = s.shape (0.0f), hi = lo;
    for (int i = -20000; i <= 20000; ++i)
    {
        const float y = s.shape (c.range * static_cast<float> (i) / 20000.0f);
        lo = std::min (lo, y);
        hi = std::max (hi, y);
    }
    EXPECT_NEAR (lo, c.lowest, 2.0e-4f);
    EXPECT_NEAR (hi, c.highest, 2.0e-4f);
}

INSTANTIATE_TEST_SUITE_P (Amp, KneeShaperRecords,
                          ::testing::Values (ShaperCase { "interstage", &AmpModel::interstageShaper, -10.23f, 0.3f,
                                                          -0.4629f, 0.3015f },
                                             ShaperCase { "output", &AmpModel::outputShaper, 1.051f, 1.0f,
                                                          -0.7272f, 0.6658f }),
                          [] (const auto& caseInfo) { return std::string (caseInfo.param.name); });

} // namespace
} // namespace torvell::test
