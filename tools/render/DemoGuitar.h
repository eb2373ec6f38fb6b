#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// The built-in demo: about ten seconds of a dry electric guitar, as it leaves the instrument's
// output jack (power chords, palm-muted chugs, a bass-string run, a short lick and a ringing
// open chord). Synthesised, deterministic, mono.
juce::AudioBuffer<float> synthesiseDemoGuitar (double sampleRate);

constexpr double demoGuitarPeak = 0.5;   // -6 dBFS, a healthy direct-input level
