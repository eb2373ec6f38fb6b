#pragma once

#include <cstdint>

// A one-line progress bar on standard error, for renders long enough to wait for. It stays quiet
// when standard error is not a terminal, so logs and pipes see only the summary.
class ProgressBar
{
public:
    ProgressBar (int64_t totalFrames, double sampleRate);
    ~ProgressBar();

    void update (int64_t framesDone);

private:
    int64_t total;
    bool shown;
    int lastPercent = -1;
};
