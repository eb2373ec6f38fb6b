/*
 * Runs a whole FLAC file through libFLAC's callback decoder, throws the samples away and keeps
 * only a tally. During decoding, countFrame adds up the block sizes and noteError records the
 * first error; countFlacFrames reads the tally once the decoder has finished.
 */
#include "FlacFrameCount.h"

#include <FLAC/stream_decoder.h>

#include <memory>

namespace
{
struct Tally
{
    int64_t decoded = 0;
    std::optional<FLAC__StreamDecoderErrorStatus> firstError;
    int64_t decodedAtError = 0;
};

FLAC__StreamDecoderWriteStatus countFrame (const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                           const FLAC__int32* const*, void* client)
{
    // The block size counts samples per channel, so a stereo block of 4096 adds 4096, not 8192.
    static_cast<Tally*> (client)->decoded += frame->header.blocksize;
    return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}

void noteError (const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus status, void* client)
{
    auto& tally = *static_cast<Tally*> (client);
    if (! tally.firstError)
    {
        tally.firstError = status;
        tally.decodedAtError = tally.decoded;
    }
}

struct DecoderDeleter
{
    void operator() (FLAC__StreamDecoder* decoder) const { FLAC__stream_decoder_delete (decoder); }
};
} // namespace

FlacFrameCount countFlacFrames (const std::string& path)
{
    FlacFrameCount result;
    std::unique_ptr<FLAC__StreamDecoder, DecoderDeleter> decoder { FLAC__stream_decoder_new() };
    Tally tally;
    if (decoder == nullptr
        || FLAC__stream_decoder_init_file (decoder.get(), path.c_str(), countFrame, nullptr, noteError, &tally)
               != FLAC__STREAM_DECODER_INIT_STATUS_OK)
    {
        result.damage = "the decoder could not open it";
        return result;
    }
    FLAC__stream_decoder_process_until_end_of_stream (decoder.get());
    FLAC__stream_decoder_finish (decoder.get());

    result.decodedFrames = tally.decoded;
    // An error counts as damage only when more frames were decoded after it. With 4096 frames at
    // the error and 8192 at the end, framesBeforeDamage is 4096; with 4096 at both, only
    // decodedFrames is filled in.
    if (tally.firstError && tally.decoded > tally.decodedAtError)
    {
        result.damage = FLAC__StreamDecoderErrorStatusString[*tally.firstError];
        result.framesBeforeDamage = tally.decodedAtError;
    }
    return result;
}
