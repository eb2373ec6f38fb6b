#include "AudioFileSource.h"

#include "RenderError.h"

#include <cmath>

AudioFileSource::AudioFileSource (const std::string& inputPath)
    : path (inputPath)
{
    const juce::File file { juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (path)) };
    if (file.isDirectory())
        throw renderFailure ("input " + path + " is a folder, not an audio file");
    if (! file.existsAsFile())
        throw renderFailure ("input file not found: " + path);

    auto stream = file.createInputStream();
    if (stream == nullptr)
        throw renderFailure ("cannot open input file " + path + " for reading");

    juce::AudioFormatManager formats;
    formats.registerFormat (new juce::WavAudioFormat(), true);
    formats.registerFormat (new juce::AiffAudioFormat(), false);
    formats.registerFormat (new juce::FlacAudioFormat(), false);
    reader.reset (formats.createReaderFor (std::move (stream)));
    if (reader == nullptr)
        throw renderFailure ("cannot read " + path + ": not a WAV, FLAC or AIFF audio file");

    if (reader->numChannels != 1 && reader->numChannels != 2)
        throw renderFailure ("cannot use " + path + ": it has " + std::to_string (reader->numChannels)
                             + " channels, and only mono or stereo input is supported");
    if (! (reader->sampleRate > 0.0) || reader->lengthInSamples < 0)
        throw renderFailure ("cannot use " + path + ": its header gives no usable sample rate or length");
}

int AudioFileSource::numChannels() const { return static_cast<int> (reader->numChannels); }
double AudioFileSource::sampleRate() const { return reader->sampleRate; }
int64_t AudioFileSource::lengthInFrames() const { return reader->lengthInSamples; }
std::string AudioFileSource::formatName() const { return reader->getFormatName().toStdString(); }

void AudioFileSource::read (float* const* channels, int numFrames)
{
    if (! reader->read (channels, numChannels(), position, numFrames))
        throw renderFailure ("reading " + path + " failed part-way through");
    position += numFrames;

    for (int c = 0; c < numChannels(); ++c)
        for (int i = 0; i < numFrames; ++i)
            if (! std::isfinite (channels[c][i]))
            {
                channels[c][i] = 0.0f;
                ++replaced;
            }
}
