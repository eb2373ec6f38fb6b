#pragma once

#include "RenderOptions.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

// A WAV file written under a temporary name beside its target and renamed into place only when
// complete, so an interrupted or failed render never leaves a truncated file under the real name.
class PendingWavFile
{
public:
    // Throws RenderError when the temporary file cannot be created.
    PendingWavFile (const juce::File& target, double sampleRate, int numChannels, SampleFormat format);
    ~PendingWavFile();

    PendingWavFile (const PendingWavFile&) = delete;
    PendingWavFile& operator= (const PendingWavFile&) = delete;

    void write (const float* const* channels, int numFrames);

    // Finishes the file, checks it reached the disk whole, and renames it over the target.
    void commit();

    const juce::File& target() const { return finalFile; }

private:
    juce::File finalFile;
    juce::File temporaryFile;
    std::unique_ptr<juce::AudioFormatWriter> writer;
    int channelCount;
    int bytesPerSample;
    bool isFloat;
    int64_t framesWritten = 0;
    bool committed = false;
};
