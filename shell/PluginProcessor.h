/*
 * Declares the processor that joins JUCE's parameter tree to the engine. Values flow one way, from
 * the tree's atomics through the bindings into the port block's floats, which the engine reads
 * when it runs. The bindings are filled once at construction, while the port block is replaced at
 * each preparation.
 */
#pragma once

#include "PortBlock.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>
#include <vector>

// The processor the host loads: buses, parameters, state, and the glue that runs the engine.
class OskaroAC30SIMTelvaneAudioProcessor : public juce::AudioProcessor
{
public:
    OskaroAC30SIMTelvaneAudioProcessor();
    ~OskaroAC30SIMTelvaneAudioProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    // The reference is valid as long as the processor lives; a value changed through it reaches
    // the engine at the next processed block.
    juce::AudioProcessorValueTreeState& getParameterTree() { return parameters; }

    // For tests: the engine block in use, or null before the first preparation.
    const PortBlock* currentPortBlock() const { return portBlock.get(); }

private:
    struct PortBinding
    {
        // Index into PortBlock::ports, so it must stay below 28.
        uint32_t port;
        // Not owned: it points into parameters, which must outlive the binding.
        std::atomic<float>* value;
    };

    juce::AudioProcessorValueTreeState parameters;
    // Null until prepareToPlay, which swaps in a whole new block, so a pointer taken from
    // currentPortBlock dangles after the next preparation.
    std::unique_ptr<PortBlock> portBlock;
    std::vector<PortBinding> portBindings;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OskaroAC30SIMTelvaneAudioProcessor)
};
