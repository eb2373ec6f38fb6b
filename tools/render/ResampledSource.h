#pragma once

#include "FrameSource.h"

#include <memory>
#include <vector>

// Band-limited sample-rate conversion of another source: each output frame is a Kaiser-windowed
// sinc interpolation of the input around its own instant, with the cut-off below the lower of
// the two Nyquist frequencies. Linear phase and centred, so the output starts in time with the
// input and has no delay.
class ResampledSource final : public FrameSource
{
public:
    ResampledSource (std::unique_ptr<FrameSource> input, double outputRate);

    int numChannels() const override { return source->numChannels(); }
    double sampleRate() const override { return rate; }
    int64_t lengthInFrames() const override;
    void read (float* const* channels, int numFrames) override;

private:
    double kernel (double distance) const;   // in input samples, scaled by the cut-off
    void pullInputUpTo (int64_t frame);

    std::unique_ptr<FrameSource> source;
    double rate;
    double step;                 // input frames per output frame
    double cutoff;               // of the input's Nyquist frequency, 0 ... 1
    double reach;                // input frames either side that contribute
    std::vector<double> table;   // the windowed sinc, finely sampled over 0 ... zero crossings
    std::vector<std::vector<float>> history;   // input frames from historyStart on
    int64_t historyStart = 0;
    int64_t outputPosition = 0;
};
