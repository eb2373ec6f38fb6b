/*
 * Forwards calls to the stream it owns, which must not be null, and latches a flag when a read
 * falls short.
 */
#include "ShortReadWatch.h"

ShortReadWatch::ShortReadWatch (std::unique_ptr<juce::InputStream> source)
    : stream (std::move (source))
{
}

juce::int64 ShortReadWatch::getTotalLength() { return stream->getTotalLength(); }
bool ShortReadWatch::isExhausted() { return stream->isExhausted(); }
juce::int64 ShortReadWatch::getPosition() { return stream->getPosition(); }
bool ShortReadWatch::setPosition (juce::int64 newPosition) { return stream->setPosition (newPosition); }

int ShortReadWatch::read (void* destBuffer, int maxBytesToRead)
{
    const int got = stream->read (destBuffer, maxBytesToRead);
    // A negative result counts as short too, and a later full read leaves the flag set.
    if (got < maxBytesToRead)
        cameShort = true;
    return got;
}
