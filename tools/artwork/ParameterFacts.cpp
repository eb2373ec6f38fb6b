/*
 * Reads the ranges, units and choice lists out of the plug-in's own parameter layout, so the
 * artwork is printed with the values that layout declares. A temporary processor holds the
 * parameter tree just long enough to copy the facts into a map keyed by parameter id.
 */
#include "ParameterFacts.h"

#include "ParameterLayout.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace
{
// The parameter tree needs a processor to live in; this one only holds it.
class ParameterHolder : public juce::AudioProcessor
{
public:
    // Building the tree registers its parameters with this processor, which is why getParameters()
    // can list them later. No undo manager is needed.
    ParameterHolder() : tree (*this, nullptr, "PARAMETERS", createParameterLayout()) {}

    const juce::String getName() const override { return "artwork"; }
    // These overrides exist because the base class demands them; no audio is processed here.
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    juce::AudioProcessorValueTreeState tree;
};
} // namespace

std::map<juce::String, ParameterFacts> readParameterFacts()
{
    // The parameters die with this local, so the map holds copies and no pointers to them.
    ParameterHolder holder;
    std::map<juce::String, ParameterFacts> all;

    for (auto* parameter : holder.getParameters())
    {
        ParameterFacts facts;

        // A parameter of neither type keeps the defaults of ParameterFacts but is still listed.
        if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (parameter))
            facts.choices = choice->choices;
        else if (auto* level = dynamic_cast<juce::AudioParameterFloat*> (parameter))
        {
            facts.start = level->range.start;
            facts.end = level->range.end;
            facts.unit = level->getLabel();
        }

        // The map needs an id as its key, so a parameter without one is left out.
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter))
            all[withId->getParameterID()] = facts;
    }

    return all;
}
