/*
 * Checks the cabinet convolver against a direct double-precision convolution, for every voice, for
 * both channel staggers and through voice switches. Helpers build a prepared and reset convolver,
 * feed it by single samples or by runs, and measure the error relative to the local level. The
 * switching tests predict the output from two reference convolutions, one per voice, joined by a
 * raised-cosine fade. The run tests then require processRun to give exactly what processSample
 * gives. Several checks read the convolver's slots, counters and switch state directly, so they
 * depend on its internal timing.
 */
#include "cabinet/CabinetConvolver.h"
#include "cabinet/EmbeddedVoices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <memory>
#include <random>
#include <utility>
#include <vector>

namespace torvell
{
namespace
{

constexpr double pi = 3.14159265358979323846;

std::vector<float> voiceResponse (uint32_t v)
{
    std::vector<float> h (cabinetResponseLength);
    // EXPECT is used because GoogleTest's fatal ASSERT cannot be used in a function that returns a
    // value. After a failed read the test carries on, already marked as failed.
    EXPECT_TRUE (readEmbeddedWave (resources::speakerVoiceTexts[v], h.data()));
    return h;
}

// Direct linear convolution in double precision, the reference for every output sample.
std::vector<double> directConvolution (const std::vector<float>& x, const std::vector<float>& h)
{
    std::vector<double> y (x.size(), 0.0);
    for (size_t n = 0; n < x.size(); ++n)
    {
        double acc = 0.0;
        // Limits the sum to samples that exist, treating the input before the first sample as
        // silence: output 2 uses three taps at most, reaching back to x[0].
        const size_t taps = std::min (h.size(), n + 1);
        for (size_t k = 0; k < taps; ++k)
            acc += double (h[k]) * double (x[n - k]);
        y[n] = acc;
    }
    return y;
}

// Noise whose level wanders over 60 dB, so relative accuracy is checked at every level.
std::vector<float> wanderingNoise (size_t count, unsigned seed)
{
    std::mt19937 rng (seed);
    std::normal_distribution<float> dist (0.0f, 0.3f);
    std::vector<float> x (count);
    // The exponent swings between -3 and 0, so the gain runs from 0.001 to 1 and back once every
    // 3000 samples.
    for (size_t i = 0; i < count; ++i)
        x[i] = dist (rng) * float (std::pow (10.0, -1.5 + 1.5 * std::sin (2.0 * pi * double (i) / 3000.0)));
    return x;
}

std::unique_ptr<CabinetConvolver> makeConvolver (double rate = 48000.0, uint64_t stagger = 0)
{
    auto c = std::make_unique<CabinetConvolver>();
    c->prepare (rate);
    // Set between prepare and reset, so that the reset starts the convolver with this stagger
    // already in place.
    c->staggerUnit = stagger;
    c->reset();
    return c;
}

std::vector<float> run (CabinetConvolver& c, const std::vector<float>& x)
{
    std::vector<float> y (x.size());
    for (size_t i = 0; i < x.size(); ++i)
        y[i] = c.processSample (x[i]);
    return y;
}

// Largest error against the reference, relative to the reference's local RMS over 256 samples.
double worstRelativeError (const std::vector<float>& y, const std::vector<double>& ref)
{
    // Each window is judged by its own level, so an error in a quiet passage is not hidden by a
    // loud one elsewhere. Windows whose reference is fully silent are skipped, as there is no
    // level to divide by.
    double worst = 0.0;
    for (size_t start = 0; start < y.size(); start += 256)
    {
        const size_t end = std::min (y.size(), start + 256);
        double level = 0.0, err = 0.0;
        for (size_t i = start; i < end; ++i)
        {
            level += ref[i] * ref[i];
            err = std::max (err, std::fabs (double (y[i]) - ref[i]));
        }
        level = std::sqrt (level / double (end - start));
        if (level > 0.0)
            worst = std::max (worst, err / level);
    }
    return worst;
}

// Leaves voice v in slot 0 and resets, so it is heard from the first sample with no cross-fade.
void startOnVoice (CabinetConvolver& c, uint32_t v)
{
    if (v != 0)
        for (uint32_t request : { v % 7 + 1, v }) // the first lands in slot 1, the second in slot 0
        {
            c.setRequestedVoice (int (request));
            for (int i = 0; i < 3000; ++i)
                c.processSample (0.0f);
        }
    c.reset();
    // Asking again for the voice already in slot 0 leaves nothing to switch when the test signal
    // starts.
    c.setRequestedVoice (int (v));
    ASSERT_EQ (c.slotVoice[0], v);
}

TEST (CabinetConvolver, MatchesDirectConvolutionForEveryVoiceOnBothChannels)
{
    const auto x = wanderingNoise (12000, 7);
    for (uint32_t v = 0; v < 8; ++v)
    {
        const auto ref = directConvolution (x, voiceResponse (v));
        std::vector<float> outputs[2];
        // Stagger 0 stands for the left channel and 32 for the right, as in the pre-roll test
        // below.
        for (uint64_t stagger : { 0u, 32u })
        {
            SCOPED_TRACE (testing::Message() << "voice " << v << " stagger " << stagger);
            auto c = makeConvolver (48000.0, stagger);
            startOnVoice (*c, v);
            outputs[stagger ? 1 : 0] = run (*c, x);
            EXPECT_LT (worstRelativeError (outputs[stagger ? 1 : 0], ref), 1.0e-5);
        }
        // Left and right agree to rounding, whatever the pre-roll did to their block boundaries.
        double level = 0.0, diff = 0.0;
        // The two channels are compared with each other against the reference's peak. Their block
        // boundaries differ, so their rounding differs and exact equality cannot be asked for.
        for (size_t i = 0; i < x.size(); ++i)
        {
            level = std::max (level, std::fabs (ref[i]));
            diff = std::max (diff, double (std::fabs (outputs[0][i] - outputs[1][i])));
        }
        EXPECT_LT (diff, 1.0e-5 * level) << "voice " << v;
    }
}

// A single 1 at sample 0 must bring out h[0] on that same sample, so this also proves that the
// convolver adds no delay.
TEST (CabinetConvolver, ImpulseGivesTheResponseFromTheSameSampleThenSilence)
{
    const auto h = voiceResponse (0);
    for (uint64_t stagger : { 0u, 32u })
    {
        auto c = makeConvolver (48000.0, stagger);
        std::vector<float> x (3000, 0.0f);
        x[0] = 1.0f;
        const auto y = run (*c, x);
        for (size_t i = 0; i < cabinetResponseLength; ++i)
            ASSERT_NEAR (y[i], h[i], 2.0e-7) << "sample " << i;
        for (size_t i = cabinetResponseLength; i < y.size(); ++i)
            ASSERT_NEAR (y[i], 0.0f, 1.0e-7) << "sample " << i;
    }
}

TEST (CabinetConvolver, UnpreparedConvolverPassesInputThrough)
{
    auto c = std::make_unique<CabinetConvolver>();
    for (float x : { 0.5f, -1.0f, 3.0f, 0.0f })
        EXPECT_EQ (c->processSample (x), x);
    // A reset without a prepare must not switch the convolution on: the next sample still comes
    // out unchanged.
    c->reset();
    EXPECT_EQ (c->processSample (0.25f), 0.25f);
}

TEST (CabinetConvolver, ResetClearsAllSignalHistory)
{
    auto used = makeConvolver (48000.0, 32);
    run (*used, wanderingNoise (5000, 3));
    used->reset();
    auto fresh = makeConvolver (48000.0, 32);
    const auto x = wanderingNoise (3000, 4);
    // The comparison is exact, not approximate. Both convolvers have the same stagger and start
    // from a reset, so their block boundaries line up and any leftover history would show as a
    // difference.
    EXPECT_EQ (run (*used, x), run (*fresh, x));
}

TEST (CabinetConvolver, RecoversFromNonFiniteInput)
{
    auto c = makeConvolver();
    auto x = wanderingNoise (9000, 5);
    x[100] = std::nanf ("");
    x[101] = INFINITY;
    x[102] = -INFINITY;
    const auto y = run (*c, x);
    // Once the bad samples have left every buffer, the output is the convolution of what followed.
    auto clean = x;
    // The reference has silence where the bad samples were, since a NaN in it would spoil the
    // expected values.
    clean[100] = clean[101] = clean[102] = 0.0f;
    const auto ref = directConvolution (clean, voiceResponse (0));
    // Sample 103 is the first good one after the bad input. Adding 2048 and three times 256 starts
    // the comparison at sample 2919, and both tails are cut at that same point.
    const size_t settled = 103 + 2048 + 3 * 256;
    const std::vector<float> tail (y.begin() + long (settled), y.end());
    const std::vector<double> refTail (ref.begin() + long (settled), ref.end());
    EXPECT_LT (worstRelativeError (tail, refTail), 1.0e-5);
}

TEST (CabinetConvolver, RightChannelPreRollShiftsItsHeavyStepsAwayFromTheLeft)
{
    auto left = makeConvolver (48000.0, 0);
    auto right = makeConvolver (48000.0, 32);
    EXPECT_EQ (left->staggerOffset, 0u);
    EXPECT_EQ (right->staggerOffset, 136u);

    // Record on which samples each convolver runs a block step or a long-stage slice.
    std::vector<int> leftHeavy, rightHeavy;
    int leftSlices = 0;
    for (int i = 0; i < 4096; ++i)
    {
        // Counters are copied before the samples are processed, so a change afterwards shows that
        // this very sample did the work.
        const uint64_t leftStep = left->longStep, rightStep = right->longStep;
        const uint64_t leftBlocks = left->blocksSinceReset, rightBlocks = right->blocksSinceReset;
        const uint64_t leftIndex = left->blockIndex;
        left->processSample (0.1f);
        right->processSample (0.1f);
        if (left->longStep > leftStep)
        {
            EXPECT_EQ (leftIndex, 15u) << "a slice runs on sample 16 of its block";
            ++leftSlices;
        }
        if (left->longStep > leftStep || left->blocksSinceReset != leftBlocks)
            leftHeavy.push_back (i);
        if (right->longStep > rightStep || right->blocksSinceReset != rightBlocks)
            rightHeavy.push_back (i);
    }
    // 4096 samples hold 16 groups of 256. Four slices each would make 64, and leaving out four
    // gives 60.
    EXPECT_EQ (leftSlices, 4 * (4096 / 256) - 4); // each completed group, less the last one's
    // The binary search needs sorted data, which holds because sample numbers were appended in
    // rising order.
    for (int s : leftHeavy)
        EXPECT_FALSE (std::binary_search (rightHeavy.begin(), rightHeavy.end(), s)) << "sample " << s;
}

// ------------------------------------------------------------------ voice switching

struct SwitchFixture : ::testing::Test
{
    // GoogleTest builds a new fixture for each test, and the fixed seed makes the signal the same
    // every time. The signal must stay declared first, because members are initialised in order
    // and both references are computed from it.
    std::vector<float> x = wanderingNoise (9000, 11);
    std::vector<double> refOld = directConvolution (x, voiceResponse (0));
    std::vector<double> refNew = directConvolution (x, voiceResponse (6));

    // Rises from exactly 0 at position 0 to 1 at position length - 1, so the last sample of a fade
    // is already the new voice alone. The length must be at least 2, or the division is by zero.
    static double fadeGain (uint32_t pos, uint32_t length)
    {
        return 0.5 - 0.5 * std::cos (pi * double (pos) / double (length - 1));
    }

    // Checks y against the old voice before `start`, the raised-cosine blend for `length`
    // samples, and the new voice after.
    void expectCrossfade (const std::vector<float>& y, size_t start, uint32_t length)
    {
        for (size_t i = 0; i < y.size(); ++i)
        {
            double want = refOld[i];
            if (i >= start + length)
                want = refNew[i];
            else if (i >= start)
                want = refOld[i] + (refNew[i] - refOld[i]) * fadeGain (uint32_t (i - start), length);
            // The tolerance scales with both voices' levels at this sample. The added 1.0e-3 keeps
            // an allowance of 2e-8 where both references are near zero.
            ASSERT_NEAR (y[i], want, 2.0e-5 * (std::fabs (refOld[i]) + std::fabs (refNew[i]) + 1.0e-3))
                << "sample " << i << " (fade from " << start << ")";
        }
    }
};

// A request first seen on sample r, r samples after a reset, starts the fade max(min(r, 2048) - 2, 0)
// samples later: 2046 in steady operation. Early requests catch the switch while the long stage
// of the incoming slot is not yet valid, so its synchronous completion is checked too.
TEST_F (SwitchFixture, CrossfadeBeginsOnceTheIncomingVoiceHasWarmedUp)
{
    // The latest request, at 4444, begins its fade at 6490 and ends it at 7930, which still fits
    // in the 9000 samples.
    for (size_t request : { size_t (1), size_t (2), size_t (3), size_t (100), size_t (310), size_t (333),
                            size_t (500), size_t (1000), size_t (3001), size_t (4444) })
        for (uint64_t stagger : { 0u, 32u })
        {
            SCOPED_TRACE (testing::Message() << "request " << request << " stagger " << stagger);
            auto c = makeConvolver (48000.0, stagger);
            ASSERT_EQ (c->crossfadeLength, 1440u);
            // Request 310 waits 308 samples and fades from 618; request 3001 waits 2046 and fades
            // from 5047. The subtraction is done in a signed type because request 1 gives -1,
            // which would wrap to a huge value in size_t before the maximum with 0 could catch it.
            const size_t fadeStart = request + size_t (std::max<long> (long (std::min<size_t> (request, 2048)) - 2, 0));
            std::vector<float> y (x.size());
            for (size_t i = 0; i < x.size(); ++i)
            {
                // The request is made before the sample is processed, so sample i is the first to
                // see it.
                if (i == request)
                    c->setRequestedVoice (6);
                y[i] = c->processSample (x[i]);
                if (i + 1 == fadeStart)
                {
                    EXPECT_NE (c->voiceSwitch, CabinetConvolver::VoiceSwitch::crossfading);
                }
                if (i == fadeStart)
                {
                    EXPECT_EQ (c->voiceSwitch, CabinetConvolver::VoiceSwitch::crossfading);
                }
            }
            expectCrossfade (y, fadeStart, 1440);
            EXPECT_EQ (c->voiceSwitch, CabinetConvolver::VoiceSwitch::steady);
            EXPECT_EQ (c->slotVoice[c->currentSlot], 6u);
        }
}

TEST_F (SwitchFixture, AfterAResetTheCrossfadeStartsAtOnce)
{
    auto c = makeConvolver();
    // This is the case r = 0 of the rule above, so there is no wait. A reset leaves no signal
    // history for the incoming voice to catch up with.
    c->setRequestedVoice (6);
    const auto y = run (*c, x);
    expectCrossfade (y, 0, 1440);
}

TEST_F (SwitchFixture, CrossfadeLengthFollowsTheRate)
{
    struct Case { double rate; uint32_t length; };
    // The lengths are 0.03 times the rate: 1440 at 48000, 1323 at 44100 and 2880 at 96000. A rate
    // of 40 would give about 1, and a rate of 0 none, so both are raised to 2, the shortest length
    // for which the fade curve is defined.
    for (const Case& k : { Case { 48000.0, 1440 }, Case { 44100.0, 1323 }, Case { 96000.0, 2880 }, Case { 40.0, 2 }, Case { 0.0, 2 } })
    {
        auto c = makeConvolver (k.rate);
        EXPECT_EQ (c->crossfadeLength, k.length) << k.rate;
        c->setRequestedVoice (3);
        uint32_t fading = 0;
        // 4000 samples outlast the longest fade listed, 2880.
        for (int i = 0; i < 4000; ++i)
        {
            c->processSample (0.0f);
            fading += c->voiceSwitch == CabinetConvolver::VoiceSwitch::crossfading ? 1u : 0u;
        }
        EXPECT_EQ (fading + 1, k.length) << k.rate; // the state leaves the fade on its last sample
    }
}

TEST_F (SwitchFixture, ReturningTheRequestWhilePreparingCancelsWithoutAnyChange)
{
    auto plain = makeConvolver();
    auto cancelled = makeConvolver();
    std::vector<float> a (x.size()), b (x.size());
    for (size_t i = 0; i < x.size(); ++i)
    {
        if (i == 3000)
            cancelled->setRequestedVoice (6);
        // The switch asked for at 3000 would begin its fade at 5046, so returning to voice 0 at
        // 4000 falls within the warm-up. The output must then equal that of a convolver that was
        // never asked to switch.
        if (i == 4000)
            cancelled->setRequestedVoice (0);
        a[i] = plain->processSample (x[i]);
        b[i] = cancelled->processSample (x[i]);
    }
    EXPECT_EQ (a, b);
    EXPECT_EQ (cancelled->voiceSwitch, CabinetConvolver::VoiceSwitch::steady);
}

TEST_F (SwitchFixture, ANewRequestDuringACrossfadeWaitsForItToEnd)
{
    auto c = makeConvolver();
    c->setRequestedVoice (6);
    std::vector<float> y (x.size());
    for (size_t i = 0; i < x.size(); ++i)
    {
        // Sample 700 lies inside the first fade, which covers samples 0 to 1439.
        if (i == 700)
            c->setRequestedVoice (2);
        y[i] = c->processSample (x[i]);
        // 1438 is the last sample after which the state still reads as crossfading. Processing
        // 1439 completes the fade and makes voice 6 current.
        if (i == 1438)
        {
            EXPECT_EQ (c->voiceSwitch, CabinetConvolver::VoiceSwitch::crossfading);
        }
        if (i == 1439)
        {
            EXPECT_NE (c->voiceSwitch, CabinetConvolver::VoiceSwitch::crossfading);
            EXPECT_EQ (c->slotVoice[c->currentSlot], 6u);
        }
    }
    // The first fade runs to the end exactly as if nothing else had been asked.
    std::vector<float> firstPart (y.begin(), y.begin() + 1440);
    expectCrossfade (firstPart, 0, 1440);
    // The second switch starts at the next sample, 1440 samples after the reset.
    EXPECT_EQ (c->slotVoice[c->currentSlot], 2u);
    // A separate convolver given exactly 1440 samples shows that the first switch is complete by
    // then, without the second request in play.
    auto again = makeConvolver();
    again->setRequestedVoice (6);
    run (*again, std::vector<float> (x.begin(), x.begin() + 1440));
    EXPECT_EQ (again->slotVoice[again->currentSlot], 6u);
}

TEST_F (SwitchFixture, ASwitchBetweenLoudVoicesHasNoClick)
{
    // A steady 220 Hz tone through voice 3 (dark) switched to voice 1 (bright).
    std::vector<float> tone (8000);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = 0.9f * float (std::sin (2.0 * pi * 220.0 * double (i) / 48000.0));
    // Measures the largest jump between neighbouring samples when one voice plays the tone
    // steadily. The measurement starts at 3000, well after the fade from the reset has ended at
    // 1440.
    auto steadyStep = [&] (uint32_t v) {
        auto c = makeConvolver();
        c->setRequestedVoice (int (v));
        const auto y = run (*c, tone);
        double worst = 0.0;
        for (size_t i = 3000; i < y.size(); ++i)
            worst = std::max (worst, double (std::fabs (y[i] - y[i - 1])));
        return worst;
    };
    // The louder-stepping of the two voices sets the limit, since a smooth blend should not move
    // much faster than either voice alone.
    const double bound = std::max (steadyStep (3), steadyStep (1));

    auto c = makeConvolver();
    c->setRequestedVoice (3);
    run (*c, std::vector<float> (tone.begin(), tone.begin() + 1440)); // settle on voice 3
    c->setRequestedVoice (1);
    double worst = 0.0;
    // The first sample after the request only seeds the comparison. The warm-up and the fade both
    // finish well before the tone ends, so the loop covers the whole switch.
    float previous = c->processSample (tone[1440]);
    for (size_t i = 1441; i < tone.size(); ++i)
    {
        const float y = c->processSample (tone[i]);
        worst = std::max (worst, double (std::fabs (y - previous)));
        previous = y;
    }
    // The 5 percent allows for the small extra slope of the fade itself.
    EXPECT_LE (worst, 1.05 * bound);
}

TEST_F (SwitchFixture, OutOfRangeRequestsAreClamped)
{
    auto c = makeConvolver();
    // No sample is processed between the two requests, so the convolver acts on the second one
    // alone: it fades straight to voice 7 and is steady long before 3000 samples have passed.
    c->setRequestedVoice (-3);
    EXPECT_EQ (c->requestedVoice, 0u);
    c->setRequestedVoice (42);
    EXPECT_EQ (c->requestedVoice, 7u);
    run (*c, std::vector<float> (3000, 0.0f));
    EXPECT_EQ (c->slotVoice[c->currentSlot], 7u);
    EXPECT_EQ (c->voiceSwitch, CabinetConvolver::VoiceSwitch::steady);
}

// Run lengths taken in turn: single samples, whole blocks, lengths that straddle the steps at
// samples 16 and 32 from every phase (with empty runs between), and runs of many blocks.
const std::vector<std::vector<uint32_t>> runPatterns = { { 1 }, { 32 }, { 5, 27, 0, 13, 64, 3 }, { 300 } };

// The stream through processRun in runs of the given lengths; in place when asked.
std::vector<float> runInPieces (CabinetConvolver& c, const std::vector<float>& x, const std::vector<uint32_t>& lengths,
                                bool inPlace = false, size_t from = 0, size_t to = SIZE_MAX)
{
    // Starting as a copy of the input lets the in-place mode read from the buffer it writes.
    // Samples outside from and to stay as input, so a caller working in parts must take just its
    // own range.
    std::vector<float> y = x;
    to = std::min (to, x.size());
    // The pattern index moves on even for an empty run, while the position does not. A pattern
    // made up of zeros alone would therefore loop for ever.
    for (size_t i = from, p = 0; i < to; ++p)
    {
        // The last run is cut short at the end of the range, so a voice request can fall exactly
        // on a run boundary.
        const auto n = static_cast<uint32_t> (std::min<size_t> (lengths[p % lengths.size()], to - i));
        c.processRun (inPlace ? y.data() + i : x.data() + i, y.data() + i, n);
        i += n;
    }
    return y;
}

TEST (CabinetConvolverRuns, RunsOfAnyLengthGiveTheDirectConvolutionSampleForSample)
{
    const auto x = wanderingNoise (6000, 17);
    const auto ref = directConvolution (x, voiceResponse (0));
    for (const auto& lengths : runPatterns)
        for (uint64_t stagger : { 0u, 32u })
            for (bool inPlace : { false, true })
            {
                SCOPED_TRACE (testing::Message() << "first run " << lengths[0] << ", stagger " << stagger
                                                 << (inPlace ? ", in place" : ""));
                auto pieces = makeConvolver (48000.0, stagger);
                auto samples = makeConvolver (48000.0, stagger);
                const auto y = runInPieces (*pieces, x, lengths, inPlace);
                EXPECT_LT (worstRelativeError (y, ref), 1.0e-5);
                // Equality is exact here: splitting the stream into runs must not change even the
                // rounding. The reference check above has a tolerance because it compares against
                // a different method.
                EXPECT_EQ (y, run (*samples, x)) << "the same arithmetic as sample by sample";
            }
}

TEST (CabinetConvolverRuns, RunsThroughVoiceSwitchesGiveTheSampleBySampleOutput)
{
    // Requests while warming up, during a cross-fade and at rest, each at a run boundary.
    const auto x = wanderingNoise (9000, 23);
    // The last request repeats voice 1, which has already been asked for, so it must change
    // nothing. Voice 1 is also what the final check expects to find.
    const std::pair<size_t, int> requests[] = { { 1000, 4 }, { 1700, 2 }, { 3100, 6 }, { 3150, 1 }, { 7000, 1 } };
    for (const auto& lengths : runPatterns)
    {
        SCOPED_TRACE (testing::Message() << "first run " << lengths[0]);
        auto pieces = makeConvolver (48000.0, 32);
        auto samples = makeConvolver (48000.0, 32);
        std::vector<float> y (x.size()), expected (x.size());
        size_t from = 0;
        // One pass more than there are requests: five requests cut the stream into six parts, and
        // the last part runs to the end of the signal.
        for (size_t k = 0; k <= std::size (requests); ++k)
        {
            const size_t to = k < std::size (requests) ? requests[k].first : x.size();
            const auto part = runInPieces (*pieces, x, lengths, false, from, to);
            // Copies just this part, because the rest of the returned buffer is still unprocessed
            // input.
            std::copy (part.begin() + long (from), part.begin() + long (to), y.begin() + long (from));
            for (size_t i = from; i < to; ++i)
                expected[i] = samples->processSample (x[i]);
            if (k < std::size (requests))
            {
                // Both convolvers get the request at the same position, after their part is
                // finished, so any difference in output comes from running in pieces.
                pieces->setRequestedVoice (requests[k].second);
                samples->setRequestedVoice (requests[k].second);
            }
            from = to;
        }
        EXPECT_EQ (y, expected);
        EXPECT_EQ (pieces->slotVoice[pieces->currentSlot], 1u);
    }
}

} // namespace
} // namespace torvell
