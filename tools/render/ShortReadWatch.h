#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// An input stream that passes every call to the stream it owns and remembers whether a read
// came back with fewer bytes than asked for. The framework's WAV and AIFF readers fill such a
// gap with silence and report success; this is how the render tool notices the file ended.
class ShortReadWatch final : public juce::InputStream
{
public:
    explicit ShortReadWatch (std::unique_ptr<juce::InputStream> source);

    juce::int64 getTotalLength() override;
    bool isExhausted() override;
    int read (void* destBuffer, int maxBytesToRead) override;
    juce::int64 getPosition() override;
    bool setPosition (juce::int64 newPosition) override;

    // Forgets earlier short reads; true when one happened since.
    void clear() { cameShort = false; }
    bool readCameShort() const { return cameShort; }

private:
    std::unique_ptr<juce::InputStream> stream;
    bool cameShort = false;
};
