/*
 * Builds strips of given sizes through the three FilmStrip factories and compares the frame size
 * and the rectangle returned for an index. The images are blank, since only their width and height
 * matter here.
 */
#include "FilmStrip.h"

#include <gtest/gtest.h>

// The frame geometry of the three kinds of sprite, including strips whose size is not a whole
// number of frames (the spare rows are never shown) and indices past either end.
namespace
{
struct StripCase
{
    const char* what;
    FilmStrip (*make) (juce::Image);
    int width, height;
    juce::Point<int> frameSize;
    int index;
    juce::Rectangle<int> frame;
};

// An index outside the strip is held to the nearest whole frame. A choice strip of 145 x 300 has
// 300 / 145 = 2 whole frames and 10 spare rows, so index 5 becomes 1 and starts at row 145. A
// strip shorter than one frame still counts as one, which is why 40 x 30 gives a 40 x 40 rectangle
// taller than the image.
const StripCase stripCases[] = {
    { "knob, first frame", FilmStrip::knob, 133, 13433, { 133, 133 }, 0, { 0, 0, 133, 133 } },
    { "knob, middle frame", FilmStrip::knob, 133, 13433, { 133, 133 }, 50, { 0, 6650, 133, 133 } },
    { "knob, past the last", FilmStrip::knob, 133, 13433, { 133, 133 }, 101, { 0, 13300, 133, 133 } },
    { "knob, spare rows", FilmStrip::knob, 10, 1020, { 10, 10 }, 100, { 0, 1000, 10, 10 } },
    { "toggle, off", FilmStrip::toggle, 360, 180, { 180, 180 }, 0, { 0, 0, 180, 180 } },
    { "toggle, on", FilmStrip::toggle, 360, 180, { 180, 180 }, 1, { 180, 0, 180, 180 } },
    { "choice, below the first", FilmStrip::choice, 147, 1176, { 147, 147 }, -1, { 0, 0, 147, 147 } },
    { "choice, last of eight", FilmStrip::choice, 147, 1176, { 147, 147 }, 7, { 0, 1029, 147, 147 } },
    { "choice, past the last of a short strip", FilmStrip::choice, 145, 300, { 145, 145 }, 5, { 0, 145, 145, 145 } },
    { "choice, shorter than one frame", FilmStrip::choice, 40, 30, { 40, 40 }, 2, { 0, 0, 40, 40 } },
};

TEST (FilmStrip, FramesOfEachKindOfSprite)
{
    for (const auto& c : stripCases)
    {
        const auto strip = c.make (juce::Image (juce::Image::ARGB, c.width, c.height, true));
        EXPECT_EQ (strip.frameSize, c.frameSize) << c.what;
        EXPECT_EQ (strip.frame (c.index), c.frame) << c.what;
        EXPECT_TRUE (strip.isValid()) << c.what;
    }
}

TEST (FilmStrip, AnInvalidImageHasNoSize)
{
    // A null image is 0 by 0, so each factory has to cope with a zero side when it works out its
    // frames.
    for (const auto make : { FilmStrip::knob, FilmStrip::toggle, FilmStrip::choice })
    {
        const auto strip = make ({});
        EXPECT_FALSE (strip.isValid());
        EXPECT_EQ (strip.frameSize, juce::Point<int> ());
    }
}
} // namespace
