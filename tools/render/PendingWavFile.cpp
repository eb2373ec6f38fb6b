/*
 * Writes a WAV file under a hidden temporary name and moves it to the target at the end. The
 * constructor opens the file and its writer, write appends frames and counts them, and commit
 * closes, checks and renames. If commit is not reached or throws, the destructor deletes the
 * temporary file. No write may follow commit, which gives up the writer.
 */
#include "PendingWavFile.h"

#include "RenderError.h"

#include <filesystem>
#include <unistd.h>

PendingWavFile::PendingWavFile (const juce::File& target, double sampleRate, int numChannels, SampleFormat format)
    : finalFile (target),
      temporaryFile (target.getSiblingFile ("." + target.getFileName() + ".partial-" + juce::String (static_cast<int> (::getpid())))),
      channelCount (numChannels),
      bytesPerSample (format == SampleFormat::int24 ? 3 : 4)
{
    auto stream = std::make_unique<juce::FileOutputStream> (temporaryFile);
    // FileOutputStream opens an existing file at its end, so a leftover of the same name has to be
    // emptied first.
    if (! stream->openedOk() || ! stream->setPosition (0) || ! stream->truncate().wasOk())
        throw renderFailure ("cannot write in " + target.getParentDirectory().getFullPathName().toStdString()
                             + ": " + stream->getStatus().getErrorMessage().toStdString());

    juce::WavAudioFormat wav;
    writer.reset (wav.createWriterFor (stream.get(), sampleRate, static_cast<unsigned int> (numChannels),
                                       bytesPerSample * 8, {}, 0));
    if (writer == nullptr)
    {
        // Without a writer the stream still belongs to this function, so it is closed before its
        // file is deleted.
        stream.reset();
        temporaryFile.deleteFile();
        throw renderFailure ("cannot write a WAV file at " + std::to_string (static_cast<long long> (sampleRate)) + " Hz");
    }
    stream.release();   // the writer owns it now
}

PendingWavFile::~PendingWavFile()
{
    writer.reset();
    if (! committed)
        temporaryFile.deleteFile();
}

void PendingWavFile::write (const float* const* channels, int numFrames)
{
    if (! writer->writeFromFloatArrays (channels, channelCount, numFrames))
        throw renderFailure ("writing " + finalFile.getFullPathName().toStdString() + " failed (is the disk full?)");
    framesWritten += numFrames;
}

void PendingWavFile::commit()
{
    writer.reset();   // writes the final header and closes the file

    // The size must cover at least the samples: 1000 stereo frames at 24 bits need 1000 * 2 * 3 =
    // 6000 bytes, with the header on top.
    const auto dataBytes = framesWritten * channelCount * bytesPerSample;
    if (temporaryFile.getSize() < dataBytes)
        throw renderFailure ("writing " + finalFile.getFullPathName().toStdString() + " failed (is the disk full?)");

    std::error_code error;
    // Both names are in the same directory, so the rename replaces an existing target without
    // copying data.
    std::filesystem::rename (temporaryFile.getFullPathName().toStdString(), finalFile.getFullPathName().toStdString(), error);
    if (error)
        throw renderFailure ("cannot put the output at " + finalFile.getFullPathName().toStdString() + ": " + error.message());
    committed = true;
}
