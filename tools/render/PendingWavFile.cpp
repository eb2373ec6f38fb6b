/*
 * Streams audio into a hidden, process-numbered file beside the target and moves it over the
 * target at the end. The constructor clears leftovers and opens the file, write appends frames and
 * counts them, and commit closes, checks and renames. Until commit succeeds the destructor deletes
 * the temporary file, so an exception from write or commit leaves any earlier target untouched. No
 * write may follow commit, which gives up the writer.
 */
#include "PendingWavFile.h"

#include "FloatWavHeader.h"
#include "ProcessAlive.h"
#include "RenderError.h"

#include <filesystem>

namespace
{
const juce::String partialMarker { ".partial-" };

// Partial files that a run killed outright (kill -9, a power cut) left beside its output:
// ".NAME.wav.partial-PID" whose process is gone. Those of runs still going are left alone.
void removeStalePartialFiles (const juce::File& folder)
{
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, ".*.wav" + partialMarker + "*",
                                                              juce::File::findFiles))
    {
        const auto name = entry.getFile().getFileName();
        const auto processText = name.fromLastOccurrenceOf (partialMarker, false, false);
        // The wildcard can match unrelated names, so a file is considered only if its suffix is a
        // plain process number of at most ten digits.
        if (processText.isEmpty() || ! processText.containsOnly ("0123456789") || processText.length() > 10)
            continue;
        if (! isProcessAlive (processText.getLargeIntValue()))
            entry.getFile().deleteFile();
    }
}
} // namespace

PendingWavFile::PendingWavFile (const juce::File& target, double sampleRate, int numChannels, SampleFormat format)
    : finalFile (target),
      temporaryFile (target.getSiblingFile ("." + target.getFileName() + partialMarker + juce::String (currentProcessId()))),
      channelCount (numChannels),
      bytesPerSample (format == SampleFormat::int24 ? 3 : 4),
      isFloat (format == SampleFormat::float32)
{
    removeStalePartialFiles (target.getParentDirectory());

    auto stream = std::make_unique<juce::FileOutputStream> (temporaryFile);
    // An existing file would be appended to, so a leftover under this same process number is
    // emptied first.
    if (! stream->openedOk() || ! stream->setPosition (0) || ! stream->truncate().wasOk())
        throw renderFailure ("cannot write in " + target.getParentDirectory().getFullPathName().toStdString()
                             + ": " + stream->getStatus().getErrorMessage().toStdString());

    juce::WavAudioFormat wav;
    writer.reset (wav.createWriterFor (stream.get(), sampleRate, static_cast<unsigned int> (numChannels),
                                       bytesPerSample * 8, {}, 0));
    if (writer == nullptr)
    {
        // The destructor does not run when a constructor throws, so the cleanup happens here,
        // closing the file before deleting it.
        stream.reset();
        temporaryFile.deleteFile();
        throw renderFailure ("cannot write a WAV file at " + std::to_string (static_cast<long long> (sampleRate)) + " Hz");
    }
    stream.release();   // the writer owns it now
}

PendingWavFile::~PendingWavFile()
{
    // Closes the file before it is deleted.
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

    // Counts sample bytes only, so the header makes a whole file larger: 441000 stereo frames at
    // 24 bits need at least 2646000 bytes.
    const auto dataBytes = framesWritten * channelCount * bytesPerSample;
    if (temporaryFile.getSize() < dataBytes
        || (isFloat && ! completeFloatWavHeader (temporaryFile, framesWritten)))
        throw renderFailure ("writing " + finalFile.getFullPathName().toStdString() + " failed (is the disk full?)");

    std::error_code error;
    // Both names are in one folder, so this is a rename within one file system, not a copy.
    std::filesystem::rename (temporaryFile.getFullPathName().toStdString(), finalFile.getFullPathName().toStdString(), error);
    if (error)
        throw renderFailure ("cannot put the output at " + finalFile.getFullPathName().toStdString() + ": " + error.message());
    // Set last, so that a failure above still has the destructor remove the temporary file.
    committed = true;
}
