/*
 * Opens an audio file, establishes how many frames it really holds, and then hands them out in
 * order as float samples. The constructor does all the checking and throws on the first problem,
 * so a constructed object has a reader, a positive sample rate and at least one frame. Later calls
 * to read depend on presentFrames from that check and on position, which moves forward with each
 * call. Frames past the end come out as silence.
 */
#include "AudioFileSource.h"

#include "FlacFrameCount.h"
#include "FramesPresent.h"
#include "NumberText.h"
#include "RenderError.h"
#include "SampleChunk.h"
#include "ShortReadWatch.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Why the framework refused the file, from its first four bytes: a known signature means the
// header is damaged or cut short rather than the file being something else.
std::string unreadableReason (const juce::File& file)
{
    // Zeroed first, so a file that cannot be opened or has fewer than four bytes matches none of
    // the tags and gets the general reason at the end.
    char magic[4] {};
    if (auto stream = file.createInputStream())
        stream->read (magic, sizeof magic);
    const auto is = [&] (const char* tag) { return std::memcmp (magic, tag, 4) == 0; };
    if (is ("RIFF") || is ("RF64"))
        return "its WAV header is damaged or cut short";
    if (is ("FORM"))
        return "its AIFF header is damaged or cut short";
    if (is ("fLaC"))
        return "its FLAC header is damaged or cut short";
    return "not a WAV, FLAC or AIFF audio file";
}
} // namespace

AudioFileSource::AudioFileSource (const std::string& inputPath)
    : path (inputPath)
{
    const juce::File file { juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (path)) };
    // Asked before existsAsFile, which is false for a folder too and would report it as not found.
    if (file.isDirectory())
        throw renderFailure ("input " + path + " is a folder, not an audio file");
    if (! file.existsAsFile())
        throw renderFailure ("input file not found: " + path);

    auto stream = file.createInputStream();
    if (stream == nullptr)
        throw renderFailure ("cannot open input file " + path + " for reading");
    // The reader takes ownership of the watch below, so a plain reference is kept for counting
    // frames. It is valid only while the reader lives, and must not be used if no reader was made.
    auto watchOwner = std::make_unique<ShortReadWatch> (std::move (stream));
    auto& watch = *watchOwner;

    juce::AudioFormatManager formats;
    formats.registerFormat (new juce::WavAudioFormat(), true);
    formats.registerFormat (new juce::AiffAudioFormat(), false);
    formats.registerFormat (new juce::FlacAudioFormat(), false);
    reader.reset (formats.createReaderFor (std::move (watchOwner)));
    if (reader == nullptr)
        throw renderFailure ("cannot read " + path + ": " + unreadableReason (file));

    if (reader->numChannels != 1 && reader->numChannels != 2)
        throw renderFailure ("cannot use " + path + ": it has " + std::to_string (reader->numChannels)
                             + " channels, and only mono or stereo input is supported");
    // Written as a negated comparison so that a sample rate that is not a number is refused as
    // well.
    if (! (reader->sampleRate > 0.0) || reader->lengthInSamples < 0)
        throw renderFailure ("cannot use " + path + ": its header gives no usable sample rate or length");

    // Needs the reader in place and its sample rate checked, since the count and its error
    // messages use both.
    presentFrames = countPresentFrames (file, watch);
    // Nothing to render: an output of the plug-in's tail alone would pass for a render of the file.
    if (presentFrames == 0)
        throw renderFailure ("cannot use " + path + ": it holds no audio"
                             + (declaredFrames() > 0 ? ": its header declares " + std::to_string (declaredFrames()) + " frames ("
                                                           + secondsText (declaredFrames(), sampleRate())
                                                           + ") but the file ends before the first"
                                                     : std::string()));
}

// FLAC is counted by decoding the whole stream; the other formats are first checked for a sample
// chunk and then measured through the reader and its watch. A result below the declared length is
// no error here: with 1000 frames declared and 600 decoded it returns 600, and isCutShort()
// becomes true.
int64_t AudioFileSource::countPresentFrames (const juce::File& file, ShortReadWatch& watch)
{
    if (reader->getFormatName() != juce::FlacAudioFormat().getFormatName())
    {
        // A separate stream, so the search for the chunk does not move the one the reader is
        // using.
        auto probe = file.createInputStream();
        if (probe == nullptr || ! hasSampleChunk (*probe))
            throw renderFailure ("cannot read " + path + ": " + unreadableReason (file));
        return framesPresent (*reader, watch);
    }

    // The framework's FLAC reader pads lost frames with silence and says nothing, so the whole
    // stream is decoded once here first.
    const auto count = countFlacFrames (file.getFullPathName().toStdString());
    // Only damage with audio after it arrives here as an error; a stream that merely ends early
    // passes on with its smaller count.
    if (count.damage)
        throw renderFailure ("cannot use " + path + ": it is damaged: the FLAC decoder reported \"" + *count.damage
                             + "\" after " + std::to_string (count.framesBeforeDamage) + " frames ("
                             + secondsText (count.framesBeforeDamage, sampleRate()) + "), and audio follows");
    // The framework's reader stops at the declared length (it counts the frames itself only when
    // the header says 0, "unknown"), so the rest would be lost unsaid.
    if (count.decodedFrames > declaredFrames())
        throw renderFailure ("cannot use " + path + ": its FLAC header declares " + std::to_string (declaredFrames())
                             + " frames but the stream holds " + std::to_string (count.decodedFrames)
                             + ", and only the declared frames could be read");
    return count.decodedFrames;
}

// Does not check that anything is missing, so the text is only true while isCutShort() holds.
std::string AudioFileSource::shortfallText() const
{
    return path + " is cut short: its header declares " + std::to_string (declaredFrames()) + " frames ("
           + secondsText (declaredFrames(), sampleRate()) + ") but the file holds " + std::to_string (presentFrames)
           + " (" + secondsText (presentFrames, sampleRate()) + ")";
}

int AudioFileSource::numChannels() const { return static_cast<int> (reader->numChannels); }
double AudioFileSource::sampleRate() const { return reader->sampleRate; }
std::string AudioFileSource::formatName() const { return reader->getFormatName().toStdString(); }

// Fills numFrames frames in each of numChannels() channels, so the caller must provide that much
// room. With 1000 frames present, position at 900 and 256 requested, held is 100 and the other 156
// are silence.
void AudioFileSource::read (float* const* channels, int numFrames)
{
    // Past the frames the file holds, silence, without asking the reader.
    const int held = static_cast<int> (std::clamp<int64_t> (presentFrames - position, 0, numFrames));
    if (held > 0 && ! reader->read (channels, numChannels(), position, held))
        throw renderFailure ("reading " + path + " failed part-way through");
    for (int c = 0; c < numChannels(); ++c)
        std::fill (channels[c] + held, channels[c] + numFrames, 0.0f);
    // Advances by the full request, even past the end. The difference from presentFrames then
    // turns negative and is clamped to 0, so later calls give pure silence.
    position += numFrames;

    // Runs over the held frames only, as the rest are zeros already. The count is of samples, not
    // frames: a stereo frame bad in both channels adds two.
    for (int c = 0; c < numChannels(); ++c)
        for (int i = 0; i < held; ++i)
            if (! std::isfinite (channels[c][i]))
            {
                channels[c][i] = 0.0f;
                ++replaced;
            }
}
