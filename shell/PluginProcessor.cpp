/*
 * Runs the engine as a JUCE plugin through its LV2 descriptor. The constructor pairs each
 * parameter's atomic value with an engine port number; prepareToPlay builds a PortBlock whose
 * engine reads its controls from the block's own floats; processBlock copies the atomics into
 * those floats, binds the audio ports to the host's buffer and runs the engine in place.
 */
#include "PluginProcessor.h"

#include "ParameterLayout.h"
#include "TailLength.h"

OskaroAC30SIMTelvaneAudioProcessor::OskaroAC30SIMTelvaneAudioProcessor()
    : AudioProcessor (BusesProperties()
                          .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                          .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, nullptr, "PARAMETERS", createParameterLayout())
{
    portBindings.reserve (parameterPortTable.size());
    for (const auto& row : parameterPortTable)
    {
        // The pointer refers to an atomic owned by the parameter tree, so the audio thread can
        // read it without an id lookup.
        auto* raw = parameters.getRawParameterValue (row.id);
        jassert (raw != nullptr);
        portBindings.push_back ({ row.port, raw });
    }
}

OskaroAC30SIMTelvaneAudioProcessor::~OskaroAC30SIMTelvaneAudioProcessor()
{
    portBindings.clear();
    portBlock.reset();
}

const juce::String OskaroAC30SIMTelvaneAudioProcessor::getName() const { return "TORVELL"; }

// The block size goes unused because processBlock connects the audio ports anew with each buffer.
void OskaroAC30SIMTelvaneAudioProcessor::prepareToPlay (double sampleRate, int)
{
    // A new block holds every control at its parameter default and the reset trigger at 0.
    auto block = std::make_unique<PortBlock>();

    const LV2_Descriptor* d = torvell::engineDescriptor();
    block->engine = d->instantiate (d, sampleRate, nullptr, nullptr);
    if (block->engine != nullptr)
    {
        // Control ports are bound once, to floats inside the heap-allocated block. Swapping the
        // owning pointers later leaves their addresses unchanged, so the bindings hold for the
        // engine's lifetime.
        for (uint32_t i = 0; i < torvell::portCount; ++i)
            if (! torvell::isAudioPort (i))
                d->connect_port (block->engine, i, &block->ports[i]);
        d->activate (block->engine);
    }

    // Install the new engine first; the old one goes only afterwards.
    std::swap (portBlock, block);
}

void OskaroAC30SIMTelvaneAudioProcessor::releaseResources() {}

void OskaroAC30SIMTelvaneAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;
    const int n = buffer.getNumSamples();

    // A failed instantiate still installs its block, with a null engine, and ends up here as
    // silence.
    if (portBlock == nullptr || portBlock->engine == nullptr || buffer.getNumChannels() < 2)
    {
        buffer.clear();
        return;
    }

    // Controls are sampled once per buffer, so a change made during run is heard from the next
    // one. Relaxed order is enough as each value stands alone.
    for (const auto& binding : portBindings)
        portBlock->ports[binding.port] = binding.value->load (std::memory_order_relaxed);

    float* left = buffer.getWritePointer (0);
    float* right = buffer.getWritePointer (1);
    if (n <= 0)
        return;

    const LV2_Descriptor* d = torvell::engineDescriptor();
    d->connect_port (portBlock->engine, torvell::portInL, left);
    // With a mono input the second channel carries only output, so its contents must not reach the
    // engine as a right input.
    d->connect_port (portBlock->engine, torvell::portInR, getTotalNumInputChannels() > 1 ? right : nullptr);
    d->connect_port (portBlock->engine, torvell::portOutL, left);
    d->connect_port (portBlock->engine, torvell::portOutR, right);
    d->run (portBlock->engine, static_cast<uint32_t> (n));
}

// The ring after the input stops is a fixed number of frames at any rate. With no engine yet the
// output is silence, which has no tail.
double OskaroAC30SIMTelvaneAudioProcessor::getTailLengthSeconds() const
{
    // Writing the test as a negated comparison also turns away a NaN rate, along with zero before
    // the host has set one.
    const double rate = getSampleRate();
    if (portBlock == nullptr || portBlock->engine == nullptr || ! (rate > 0.0))
        return 0.0;
    return static_cast<double> (torvell::tailFrames) / rate;
}

bool OskaroAC30SIMTelvaneAudioProcessor::acceptsMidi() const { return false; }
bool OskaroAC30SIMTelvaneAudioProcessor::producesMidi() const { return false; }
bool OskaroAC30SIMTelvaneAudioProcessor::isMidiEffect() const { return false; }
bool OskaroAC30SIMTelvaneAudioProcessor::hasEditor() const { return true; }
// JUCE expects at least one program, even from a plugin without presets.
int OskaroAC30SIMTelvaneAudioProcessor::getNumPrograms() { return 1; }
int OskaroAC30SIMTelvaneAudioProcessor::getCurrentProgram() { return 0; }
void OskaroAC30SIMTelvaneAudioProcessor::setCurrentProgram (int) {}
const juce::String OskaroAC30SIMTelvaneAudioProcessor::getProgramName (int) { return "Default"; }
void OskaroAC30SIMTelvaneAudioProcessor::changeProgramName (int, const juce::String&) {}

bool OskaroAC30SIMTelvaneAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    if (layouts.getMainOutputChannelSet() != juce::AudioChannelSet::stereo())
        return false;
    // Mono input is accepted beside the fixed stereo output; a disabled input bus matches neither
    // set and is refused.
    const auto in = layouts.getMainInputChannelSet();
    return in == juce::AudioChannelSet::mono() || in == juce::AudioChannelSet::stereo();
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new OskaroAC30SIMTelvaneAudioProcessor();
}
