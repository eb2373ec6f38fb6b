#include "DemoGuitar.h"

#include "Pi.h"
#include "PluckedString.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace
{
constexpr double tempoEighth = 0.25;   // seconds per eighth note (120 beats per minute)
constexpr double strumSpacing = 0.012; // seconds between neighbouring strings in a strum
constexpr std::array<int, 6> openStrings { 40, 45, 50, 55, 59, 64 };   // E2 A2 D3 G3 B3 E4 (MIDI)

struct Fretted
{
    int string;
    int fret;
};

enum class Touch
{
    open,        // normal picking, rings for the note's length
    palmMuted,   // heel of the hand on the bridge: short and dark
    letRing      // left to ring out to the end
};

struct Phrase
{
    double start;      // eighths
    double length;     // eighths
    std::vector<Fretted> notes;   // one note, or a chord strummed low to high
    Touch touch;
    double velocity;
};

// Two bars of power-chord riff, a bass-string run, a lick on the top strings, a final open E.
const std::vector<Phrase>& riff()
{
    static const std::vector<Phrase> phrases {
        { 0, 2, { { 0, 0 }, { 1, 2 }, { 2, 2 } }, Touch::open, 1.0 },
        { 2, 1, { { 0, 0 } }, Touch::palmMuted, 0.8 },
        { 3, 1, { { 0, 0 } }, Touch::palmMuted, 0.75 },
        { 4, 1, { { 0, 3 }, { 1, 5 }, { 2, 5 } }, Touch::open, 0.95 },
        { 5, 2, { { 0, 5 }, { 1, 7 }, { 2, 7 } }, Touch::open, 1.0 },
        { 7, 1, { { 0, 0 } }, Touch::palmMuted, 0.8 },
        { 8, 2, { { 0, 0 }, { 1, 2 }, { 2, 2 } }, Touch::open, 1.0 },
        { 10, 1, { { 0, 0 } }, Touch::palmMuted, 0.8 },
        { 11, 1, { { 0, 0 } }, Touch::palmMuted, 0.75 },
        { 12, 1, { { 1, 5 }, { 2, 7 }, { 3, 7 } }, Touch::open, 0.95 },
        { 13, 1, { { 1, 3 }, { 2, 5 }, { 3, 5 } }, Touch::open, 0.9 },
        { 14, 2, { { 1, 2 }, { 2, 4 }, { 3, 4 } }, Touch::open, 1.0 },
        { 16, 1, { { 0, 0 } }, Touch::open, 0.85 },
        { 17, 1, { { 0, 3 } }, Touch::open, 0.8 },
        { 18, 1, { { 1, 0 } }, Touch::open, 0.85 },
        { 19, 1, { { 1, 2 } }, Touch::open, 0.8 },
        { 20, 1, { { 2, 0 } }, Touch::open, 0.85 },
        { 21, 1, { { 1, 2 } }, Touch::open, 0.8 },
        { 22, 1, { { 1, 0 } }, Touch::open, 0.85 },
        { 23, 1, { { 0, 3 } }, Touch::open, 0.8 },
        { 24, 1, { { 5, 3 } }, Touch::open, 0.9 },
        { 25, 1, { { 5, 0 } }, Touch::open, 0.85 },
        { 26, 1, { { 4, 3 } }, Touch::open, 0.85 },
        { 27, 1, { { 4, 0 } }, Touch::open, 0.8 },
        { 28, 1, { { 3, 2 } }, Touch::open, 0.85 },
        { 29, 1, { { 3, 0 } }, Touch::open, 0.8 },
        { 30, 2, { { 2, 2 } }, Touch::open, 0.9 },
        { 32, 8, { { 0, 0 }, { 1, 2 }, { 2, 2 }, { 3, 1 }, { 4, 0 }, { 5, 0 } }, Touch::letRing, 1.0 },
    };
    return phrases;
}

// Small deterministic jitter so the timing and touch breathe like a player's.
struct Humaniser
{
    uint32_t state = 0x5eed1234u;

    double next()   // -1 ... 1
    {
        state = state * 1664525u + 1013904223u;
        return static_cast<double> (state >> 8) / 8388608.0 - 1.0;
    }
};

struct StringEvent
{
    double time;
    int string;
    bool isPluck;
    PluckedString::Pluck pluck;
    double dampSeconds;
};

std::vector<StringEvent> scheduleEvents()
{
    std::vector<StringEvent> events;
    Humaniser humaniser;
    uint32_t seed = 1;
    for (const auto& phrase : riff())
    {
        const double start = phrase.start * tempoEighth + 0.006 * humaniser.next();
        const double end = (phrase.start + phrase.length) * tempoEighth - 0.02;
        for (size_t i = 0; i < phrase.notes.size(); ++i)
        {
            const auto& note = phrase.notes[i];
            const int midi = openStrings[static_cast<size_t> (note.string)] + note.fret;
            PluckedString::Pluck pluck;
            pluck.frequency = 440.0 * std::pow (2.0, (midi - 69) / 12.0);
            const bool muted = phrase.touch == Touch::palmMuted;
            // A palm-muted chug is picked hard: dark and short, but not much quieter.
            pluck.velocity = phrase.velocity * (muted ? 1.8 : 1.0) * (1.0 - 0.04 * static_cast<double> (i))
                             * (1.0 + 0.06 * humaniser.next());
            pluck.brightness = muted ? 0.35 : 0.8 + 0.1 * humaniser.next();
            pluck.sustainSeconds = muted ? 0.3 : 7.0 * std::pow (82.4 / pluck.frequency, 0.5);
            pluck.seed = seed++;

            const double at = start + strumSpacing * static_cast<double> (i) * (1.0 + 0.2 * humaniser.next());
            events.push_back ({ at, note.string, true, pluck, 0.0 });
            if (phrase.touch != Touch::letRing)
                events.push_back ({ end, note.string, false, {}, muted ? 0.05 : 0.08 });
        }
    }
    std::stable_sort (events.begin(), events.end(), [] (const auto& a, const auto& b) { return a.time < b.time; });
    return events;
}

// The pickup's coil inductance against the cable's capacitance: a resonant low-pass near 3.5 kHz,
// then the input coupling of whatever it plugs into.
class PickupAndCable
{
public:
    explicit PickupAndCable (double sampleRate)
    {
        const double w = 2.0 * torvell::pi * 3500.0 / sampleRate;
        const double alpha = std::sin (w) / (2.0 * 1.6);
        const double a0 = 1.0 + alpha;
        b0 = (1.0 - std::cos (w)) / 2.0 / a0;
        b1 = (1.0 - std::cos (w)) / a0;
        b2 = b0;
        a1 = -2.0 * std::cos (w) / a0;
        a2 = (1.0 - alpha) / a0;
        highPass = std::exp (-2.0 * torvell::pi * 25.0 / sampleRate);
    }

    double process (double x)
    {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        const double coupled = highPass * (coupledPrevious + y - inputPrevious);
        inputPrevious = y;
        coupledPrevious = coupled;
        return coupled;
    }

private:
    double b0 {}, b1 {}, b2 {}, a1 {}, a2 {};
    double x1 {}, x2 {}, y1 {}, y2 {};
    double highPass {}, inputPrevious {}, coupledPrevious {};
};
} // namespace

juce::AudioBuffer<float> synthesiseDemoGuitar (double sampleRate)
{
    const double lastEighth = riff().back().start + riff().back().length;
    const auto length = static_cast<int> (std::ceil (lastEighth * tempoEighth * sampleRate));

    std::vector<std::unique_ptr<PluckedString>> strings;
    for (size_t s = 0; s < openStrings.size(); ++s)
        strings.push_back (std::make_unique<PluckedString> (sampleRate, 70.0));

    const auto events = scheduleEvents();
    size_t nextEvent = 0;
    PickupAndCable pickup { sampleRate };
    std::vector<double> mixed (static_cast<size_t> (length));
    double peak = 0.0;

    for (int n = 0; n < length; ++n)
    {
        const double now = static_cast<double> (n) / sampleRate;
        for (; nextEvent < events.size() && events[nextEvent].time <= now; ++nextEvent)
        {
            const auto& event = events[nextEvent];
            auto& string = *strings[static_cast<size_t> (event.string)];
            if (event.isPluck)
                string.pluck (event.pluck);
            else
                string.damp (event.dampSeconds);
        }

        double sum = 0.0;
        for (auto& string : strings)
            sum += string->next();
        const double out = pickup.process (sum);
        mixed[static_cast<size_t> (n)] = out;
        peak = std::max (peak, std::abs (out));
    }

    // The final chord fades under the hand over the last half second, as a player would stop it.
    const auto fadeLength = static_cast<int> (0.5 * sampleRate);
    juce::AudioBuffer<float> demo (1, length);
    const double scale = peak > 0.0 ? demoGuitarPeak / peak : 0.0;
    for (int n = 0; n < length; ++n)
    {
        const int fromEnd = length - 1 - n;
        const double fade = fromEnd < fadeLength ? static_cast<double> (fromEnd) / fadeLength : 1.0;
        demo.setSample (0, n, static_cast<float> (mixed[static_cast<size_t> (n)] * scale * fade));
    }
    return demo;
}
