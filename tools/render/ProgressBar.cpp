/*
 * Rewrites one terminal line whenever the whole percentage changes and blanks it on destruction,
 * provided the constructor found a terminal and a long enough render.
 */
#include "ProgressBar.h"

#include <cstdio>
#include <string>
#include <unistd.h>

namespace
{
constexpr double shortestShownSeconds = 5.0;
constexpr int barWidth = 40;
} // namespace

ProgressBar::ProgressBar (int64_t totalFrames, double sampleRate)
    : total (totalFrames),
      shown (::isatty (STDERR_FILENO) == 1 && static_cast<double> (totalFrames) >= shortestShownSeconds * sampleRate)
{
}

ProgressBar::~ProgressBar()
{
    // The longest line drawn is 11 + 40 + 2 + 4 = 57 characters, so 60 blanks cover it.
    // lastPercent is still -1 if nothing was drawn.
    if (shown && lastPercent >= 0)
        std::fprintf (stderr, "\r%*s\r", barWidth + 20, "");
}

void ProgressBar::update (int64_t framesDone)
{
    if (! shown || total <= 0)
        return;
    const auto percent = static_cast<int> (100 * framesDone / total);
    if (percent == lastPercent)
        return;
    lastPercent = percent;
    const int filled = percent * barWidth / 100;
    std::fprintf (stderr, "\rRendering [%s%s] %3d%%", std::string (static_cast<size_t> (filled), '#').c_str(),
                  std::string (static_cast<size_t> (barWidth - filled), '.').c_str(), percent);
    std::fflush (stderr);
}
