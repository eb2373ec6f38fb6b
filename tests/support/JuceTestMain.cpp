#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

// GoogleTest entry for the JUCE-based suites: the framework's message system must exist
// before any processor, editor or plug-in host is created.
int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    ::testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
