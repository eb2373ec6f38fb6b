#include "Streaming.h"

namespace conformance
{
namespace
{

constexpr double rate = 48000.0;

// A walk over the grid in which every parameter moves at every step.
float sweepValue (const ParameterSpec& spec, int step, int row)
{
    return spec.plainAt ((step * 7 + row * 3) % spec.positions);
}

void applySweepStep (HostedPlugin& plugin, int step)
{
    for (int row = 0; row < static_cast<int> (std::size (parameterSpecs)); ++row)
        if (const auto& spec = parameterSpecs[row]; std::string (spec.name) != "Plugin")
            plugin.setPlain (spec.name, sweepValue (spec, step, row));
}

// State saved while parameters are moving, restored into a new instance: the same values, and
// after both are re-prepared, the same output for the same input, bit for bit.
TEST (StateRecall, MidSweepStateRestoresTheSameValuesAndTheSameSound)
{
    HostedPlugin original (rate, 512);
    SignalSource noise (Signal::noise, rate, 59);
    StreamOptions sweep;
    sweep.blocks = { 512 };
    sweep.beforeBlock = [&] (int index, juce::AudioBuffer<float>&, int) { applySweepStep (original, index); };
    ASSERT_TRUE (stream (original, noise, 12 * 512, sweep).clean());

    juce::MemoryBlock state;
    original.plugin().getStateInformation (state);

    HostedPlugin restored (rate, 512);
    restored.plugin().setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    for (int row = 0; row < static_cast<int> (std::size (parameterSpecs)); ++row)
    {
        const auto& spec = parameterSpecs[row];
        const float expected = spec.name == std::string ("Plugin") ? 1.0f : sweepValue (spec, 11, row);
        EXPECT_NEAR (original.plain (spec.name), expected, 1.0e-5f) << spec.name;
        EXPECT_NEAR (restored.plain (spec.name), expected, 1.0e-5f) << spec.name;
    }

    original.prepare (rate, 512);
    restored.prepare (rate, 512);
    const auto a = recordNoise (original, rate, 9600, 333, 61);
    const auto b = recordNoise (restored, rate, 9600, 333, 61);
    EXPECT_TRUE (a == b) << "outputs differ after restoring the state";
}

} // namespace
} // namespace conformance
