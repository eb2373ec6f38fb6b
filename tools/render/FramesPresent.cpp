/*
 * Finds where a reader's audio really ends by probing single frames, clearing the watch before
 * each probe so that an earlier short read cannot spoil the answer.
 */
#include "FramesPresent.h"

#include <algorithm>
#include <vector>

int64_t framesPresent (juce::AudioFormatReader& reader, ShortReadWatch& watch)
{
    const int channels = static_cast<int> (reader.numChannels);
    std::vector<float> samples (static_cast<size_t> (channels));
    std::vector<float*> pointers;
    for (auto& s : samples)
        pointers.push_back (&s);

    const auto isWhole = [&] (int64_t frame)
    {
        watch.clear();
        return reader.read (pointers.data(), channels, frame, 1) && ! watch.readCameShort();
    };

    const int64_t declared = reader.lengthInSamples;
    if (declared <= 0 || isWhole (declared - 1))
        return std::max<int64_t> (declared, 0);

    // Frames before `whole` are present; frame `missing` is not.
    int64_t whole = 0, missing = declared - 1;
    // With 10 frames declared and 6 present, the probes at 4, 7, 6 and 5 bring both bounds to 6.
    while (whole < missing)
    {
        const int64_t middle = whole + (missing - whole) / 2;
        if (isWhole (middle))
            whole = middle + 1;
        else
            missing = middle;
    }
    return whole;
}
