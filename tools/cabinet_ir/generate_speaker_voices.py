#!/usr/bin/env python3
"""Builds the eight speaker-cabinet impulse responses and writes them as Base64 RIFF/WAVE texts.

Each response is a physical sketch of a close-miked guitar speaker in its cabinet, built from
minimum-phase second-order sections run on an impulse at 48 kHz:
  - the sealed-box low-frequency resonance (second-order high-pass with a bump at 98-118 Hz)
    and a steeper sub-bass roll-off below it;
  - the cone's breakup set: a few broad presence peaks and dips between 1 and 5.6 kHz whose
    strength depends on where the microphone points (cap = strongest, edge = weakest), plus
    narrow seeded ripples from breakup and baffle diffraction;
  - the steep upper roll-off of a 12-inch cone and a dynamic microphone above 5-7 kHz;
  - sound arriving after the direct wave: a floor reflection and a diffuse room decay for the
    miked voices, only faint echoes inside the closed box for the anechoic one.
The late part's level is found by bisection so the last 256 samples sit about 43 dB below the
whole; the tail is faded over its last 256 samples; a fraction of a sample of delay and then
whole samples put the main peak on its sample; the level is set from the energy target, and
the samples are nudged by 2^-32 steps so they sum to exactly zero.

Run:  python3 generate_speaker_voices.py [--report] [--wav-dir DIR]
It rewrites resources/engine/SpeakerVoice0.cpp .. SpeakerVoice7.cpp and SpeakerVoiceTable.cpp.
Only the Python standard library is used, and every random choice comes from fixed seeds,
so the output is reproduced byte for byte.
"""

import base64
import cmath
import math
import os
import random
import struct
import sys

RATE = 48000
LENGTH = 2048
FADE = 256
UNIT = 2.0 ** -32

HERE = os.path.dirname(os.path.abspath(__file__))
OUT_DIR = os.path.normpath(os.path.join(HERE, "..", "..", "resources", "engine"))


# ---------------------------------------------------------------- second-order sections

def peaking(f0, q, gain_db):
    a = 10.0 ** (gain_db / 40.0)
    w = 2.0 * math.pi * f0 / RATE
    alpha = math.sin(w) / (2.0 * q)
    c = math.cos(w)
    return normalised(1 + alpha * a, -2 * c, 1 - alpha * a, 1 + alpha / a, -2 * c, 1 - alpha / a)


def lowpass(f0, q):
    w = 2.0 * math.pi * f0 / RATE
    alpha = math.sin(w) / (2.0 * q)
    c = math.cos(w)
    return normalised((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha)


def highpass(f0, q):
    w = 2.0 * math.pi * f0 / RATE
    alpha = math.sin(w) / (2.0 * q)
    c = math.cos(w)
    return normalised((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha)


def highshelf(f0, gain_db, slope=1.0):
    a = 10.0 ** (gain_db / 40.0)
    w = 2.0 * math.pi * f0 / RATE
    c = math.cos(w)
    alpha = math.sin(w) / 2.0 * math.sqrt((a + 1.0 / a) * (1.0 / slope - 1.0) + 2.0)
    sa = 2.0 * math.sqrt(a) * alpha
    return normalised(a * ((a + 1) + (a - 1) * c + sa), -2 * a * ((a - 1) + (a + 1) * c),
                      a * ((a + 1) + (a - 1) * c - sa), (a + 1) - (a - 1) * c + sa,
                      2 * ((a - 1) - (a + 1) * c), (a + 1) - (a - 1) * c - sa)


def normalised(b0, b1, b2, a0, a1, a2):
    return (b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0)


def run_sections(signal, sections):
    out = list(signal)
    for b0, b1, b2, a1, a2 in sections:
        x1 = x2 = y1 = y2 = 0.0
        for i, x in enumerate(out):
            y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2
            x2, x1, y2, y1 = x1, x, y1, y
            out[i] = y
    return out


def impulse(delay=0):
    h = [0.0] * LENGTH
    h[delay] = 1.0
    return h


# ---------------------------------------------------------------- voices

# Each voice: box resonance (frequency, Q) and sub-bass corner; body peaks and dips (Hz, Q, dB);
# the cone breakup set; the upper roll-off corners; an optional high shelf; the sample the main
# peak should fall on; the room (floor reflection gain) or None for the anechoic voice; the
# energy of the whole response and that of its last 256 samples relative to the whole, in dB.
VOICES = [
    dict(name="Blue / Cap Edge REF", seed=101, peak_db=-13.2, peak_at=4, energy_db=-6.4, tail_db=-43.0,
         box=(108, 1.25), sub=62, body=[(240, 1.2, 1.0), (520, 1.0, -1.5)],
         cone=[(1150, 2.5, 2.5), (2450, 3.0, 4.5), (3100, 7.0, -3.0), (3900, 4.0, 4.0), (5100, 5.0, 2.0)],
         top=(6000, 7600), shelf=(3000, 0.0), room=0.14, decay_ms=9.0),
    dict(name="Blue / Cap", seed=202, peak_db=-13.4, peak_at=5, energy_db=-6.4, tail_db=-43.5,
         box=(112, 1.1), sub=65, body=[(250, 1.2, 0.0), (600, 1.0, -2.0)],
         cone=[(1200, 2.5, 2.0), (2600, 2.8, 5.0), (3300, 7.0, -2.5), (4300, 3.5, 6.5), (5600, 5.0, 4.0)],
         top=(6800, 8400), shelf=(3500, 2.0), room=0.12, decay_ms=9.0),
    dict(name="Blue / Cone EF", seed=303, peak_db=-13.7, peak_at=4, energy_db=-5.9, tail_db=-42.5,
         box=(106, 1.3), sub=60, body=[(220, 1.1, 2.0), (480, 1.2, -0.5)],
         cone=[(1050, 2.5, 2.5), (2200, 3.0, 3.0), (2900, 6.0, -3.0), (3700, 4.0, 1.5)],
         top=(5000, 6800), shelf=(2600, -3.0), room=0.15, decay_ms=9.0),
    dict(name="Blue / Edge", seed=404, peak_db=-15.7, peak_at=7, energy_db=-7.4, tail_db=-43.5,
         box=(100, 1.0), sub=58, body=[(180, 0.7, 2.0), (380, 1.2, 1.0)],
         cone=[(950, 2.5, 1.5), (1900, 3.0, 1.5), (2700, 6.0, -4.0), (3400, 4.0, -1.0)],
         top=(5000, 6800), shelf=(2500, -4.0), room=0.16, decay_ms=14.0),
    dict(name="G12-100", seed=505, peak_db=-14.0, peak_at=3, energy_db=-6.9, tail_db=-44.0,
         box=(118, 0.95), sub=75, body=[(300, 1.0, -0.5), (700, 1.0, 0.0)],
         cone=[(1800, 2.0, 1.5), (3200, 3.0, 2.0), (3800, 7.0, -2.0), (4500, 4.0, 1.5)],
         top=(5800, 7400), shelf=(3000, 0.0), room=0.12, decay_ms=9.0),
    dict(name="G12H Anniversary", seed=606, peak_db=-14.8, peak_at=4, energy_db=-7.2, tail_db=-43.5,
         box=(98, 1.35), sub=70, body=[(260, 1.0, -1.0), (550, 1.1, -1.0)],
         cone=[(1450, 1.6, 4.5), (2100, 2.0, 3.5), (2900, 6.0, -3.0), (3700, 4.0, 2.0)],
         top=(5400, 7000), shelf=(3200, -1.0), room=0.13, decay_ms=9.0),
    dict(name="Vintage 30", seed=707, peak_db=-14.3, peak_at=5, energy_db=-6.7, tail_db=-43.0,
         box=(112, 1.2), sub=66, body=[(450, 0.8, -4.5), (250, 1.5, 0.5)],
         cone=[(1700, 2.0, 3.5), (2400, 1.5, 6.0), (3000, 4.0, 3.0), (3700, 7.0, -5.0), (4600, 4.0, 2.5)],
         top=(5600, 7200), shelf=(3000, 0.0), room=0.13, decay_ms=9.0),
    dict(name="Blue / Anechoic", seed=808, peak_db=-13.3, peak_at=4, energy_db=-6.9, tail_db=-45.0,
         box=(108, 1.25), sub=62, body=[(240, 1.2, 0.0), (520, 1.0, -1.0)],
         cone=[(1150, 2.5, 2.0), (2450, 3.0, 4.0), (3100, 7.0, -2.5), (3900, 4.0, 3.5), (5100, 5.0, 1.5)],
         top=(6000, 7600), shelf=(3000, 0.0), room=None, decay_ms=12.0, ripple_db=2.0),
]

def ripple_sections(v):
    """Narrow peaks and dips of the cone's breakup and the baffle's diffraction: twelve
    resonances spread over 300 Hz to 5.2 kHz, placed and sized from the voice's seed."""
    rng = random.Random(v["seed"] * 7 + 1)
    sections = []
    for i in range(12):
        f = 300.0 * (5200.0 / 300.0) ** ((i + rng.random()) / 12.0)
        sections.append(peaking(f, rng.uniform(5.0, 10.0), v.get("ripple_db", 3.0) * rng.uniform(-1.0, 1.0)))
    return sections


def notch(f0, q):
    w = 2.0 * math.pi * f0 / RATE
    alpha = math.sin(w) / (2.0 * q)
    c = math.cos(w)
    return normalised(1, -2 * c, 1, 1 + alpha, -2 * c, 1 - alpha)


def speaker_sections(v):
    box_f, box_q = v["box"]
    sections = [highpass(box_f, box_q), highpass(v["sub"], 0.6)]
    sections += [peaking(f, q, g) for f, q, g in v["body"] if g != 0.0]
    sections += [peaking(f, q, g) for f, q, g in v["cone"]]
    sections += ripple_sections(v)
    # Cone and microphone roll-off: two low-pass pairs and two nulls above them, steep but with
    # little delay, so the main peak stays within the first few samples.
    low, high = v["top"]
    sections += [lowpass(low, 0.7), lowpass(high, 0.8), notch(high * 1.35, 1.2), notch(high * 2.0, 1.0)]
    shelf_f, shelf_g = v["shelf"]
    if shelf_g != 0.0:
        sections.append(highshelf(shelf_f, shelf_g))
    return sections


def late_part(v, level):
    """Sound that reaches the microphone after the direct wave: for a miked cabinet in a room,
    a floor reflection 1.5-2.5 ms later and a diffuse decay that thickens with time; for the
    anechoic voice only the faint, quickly dying echoes inside the closed box."""
    rng = random.Random(v["seed"])
    h = [0.0] * LENGTH
    if v["room"] is not None:
        floor_delay = 72 + rng.randrange(0, 48)
        h[floor_delay] = v["room"]
        start, corner = floor_delay + 60, 2500
    else:
        start, corner = 40, 900
    tau = v["decay_ms"] * 0.001
    for i in range(start, LENGTH):
        density = min(1.0, (i - start) / 600.0 + 0.15)
        if rng.random() < density:
            h[i] += level * rng.gauss(0.0, 1.0) * math.exp(-(i - start) / (tau * RATE))
    return run_sections(h, [lowpass(corner, 0.7), lowpass(corner * 1.4, 0.7), highpass(150, 0.7)])


def shaped_response(v, level):
    """The voice before its delay and level are set; level scales the late part."""
    source = [d + r for d, r in zip(impulse(0), late_part(v, level))]
    h = run_sections(source, speaker_sections(v))
    for i in range(FADE):
        h[LENGTH - FADE + i] *= 0.5 + 0.5 * math.cos(math.pi * (i + 1) / FADE)
    return h


def tail_db(h):
    return 10.0 * math.log10(sum(x * x for x in h[-256:]) / sum(x * x for x in h))


def between_samples(f):
    """Delay by a fraction f of a sample by linear interpolation (a slight treble loss too)."""
    return (1.0 - f, f, 0.0, 0.0, 0.0)


def peak_index(h):
    return max(range(64), key=lambda i: abs(h[i]))


def placed_and_levelled(v, shaped, fraction):
    """Delays the response by a fraction of a sample and then whole samples until the main peak
    falls on its sample, removes leftover DC and sets the level from the energy target."""
    h = run_sections(shaped, [between_samples(fraction)])
    delay = max(0, v["peak_at"] - peak_index(h))
    h = [0.0] * delay + h[:LENGTH - delay]

    # Remove what DC the truncation left, with a weight that follows the late decay.
    dc = sum(h)
    weights = [0.0] * LENGTH
    for i in range(256, LENGTH):
        weights[i] = math.sin(math.pi * (i - 256) / (LENGTH - 256))
    total = sum(weights)
    h = [x - dc * w / total for x, w in zip(h, weights)]

    energy = sum(x * x for x in h)
    gain = math.sqrt(10.0 ** (v["energy_db"] / 10.0) / energy)
    return [x * gain for x in h]


def peak_db(h):
    return 20.0 * math.log10(abs(h[peak_index(h)]))


def build_voice(v):
    # The level of the late part that gives the wanted tail, by bisection.
    lo, hi = 0.0, 1.0
    for _ in range(40):
        mid = 0.5 * (lo + hi)
        if tail_db(shaped_response(v, mid)) < v["tail_db"]:
            lo = mid
        else:
            hi = mid
    shaped = shaped_response(v, 0.5 * (lo + hi))

    # The microphone's distance is not a whole number of samples: a fractional part spreads the
    # main peak over two samples. Pick it so the peak level meets its target where it can.
    lo, hi = 0.0, 0.5
    if peak_db(placed_and_levelled(v, shaped, lo)) > v["peak_db"]:
        for _ in range(40):
            mid = 0.5 * (lo + hi)
            if peak_db(placed_and_levelled(v, shaped, mid)) > v["peak_db"]:
                lo = mid
            else:
                hi = mid
        lo = hi
    h = placed_and_levelled(v, shaped, lo)
    assert peak_index(h) < 8 and h[peak_index(h)] > 0.0, v["name"]
    return quantise_to_zero_sum(h)


def to_float32(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


def quantise_to_zero_sum(h):
    """Float32 samples that are all multiples of 2^-32, so any sum is exact, summing to zero."""
    units = [round(to_float32(x) / UNIT) for x in h]
    residual = sum(units)
    # Spread the leftover steps over the quietest late samples, one step each.
    order = sorted(range(1024, LENGTH), key=lambda i: (abs(units[i]), i))
    step = -1 if residual > 0 else 1
    for i in order[:abs(residual)]:
        units[i] += step
    out = [u * UNIT for u in units]
    assert all(to_float32(x) == x for x in out)
    assert sum(units) == 0
    return out


# ---------------------------------------------------------------- RIFF/WAVE layouts

def chunk(tag, payload):
    data = tag + struct.pack("<I", len(payload)) + payload
    return data + (b"\0" if len(payload) % 2 else b"")


def wave_file(samples, layout):
    data = b"".join(struct.pack("<f", x) for x in samples)
    fmt = struct.pack("<HHIIHH", 3, 1, RATE, RATE * 4, 4, 32)
    chunks = []
    for kind in layout:
        if kind == "fmt16":
            chunks.append(chunk(b"fmt ", fmt))
        elif kind == "fmt18":
            chunks.append(chunk(b"fmt ", fmt + struct.pack("<H", 0)))
        elif kind == "fact":
            chunks.append(chunk(b"fact", struct.pack("<I", LENGTH)))
        elif kind == "peak":
            peak_index = max(range(LENGTH), key=lambda i: abs(samples[i]))
            chunks.append(chunk(b"PEAK", struct.pack("<IIfI", 1, 0, abs(samples[peak_index]), peak_index)))
        elif kind == "data":
            chunks.append(chunk(b"data", data))
    body = b"WAVE" + b"".join(chunks)
    return b"RIFF" + struct.pack("<I", len(body)) + body


LAYOUTS = [
    ["fmt16", "fact", "peak", "data"],
    ["fmt16", "fact", "peak", "data"],
    ["fmt16", "data"],
    ["fmt16", "fact", "peak", "data"],
    ["fmt16", "fact", "data"],
    ["fmt16", "fact", "data"],
    ["fmt16", "fact", "data"],
    ["fmt18", "fact", "data"],
]


def cpp_source(index, name, text):
    lines = [text[i:i + 96] for i in range(0, len(text), 96)]
    body = "\n".join('    "%s"' % line for line in lines)
    return ("// Generated by tools/cabinet_ir/generate_speaker_voices.py; do not edit.\n"
            "// Speaker voice %d, \"%s\": a 48 kHz mono float RIFF/WAVE file in Base64.\n"
            "namespace torvell::resources\n{\n"
            "extern const char speakerVoice%dText[];\n"
            "const char speakerVoice%dText[] =\n%s;\n"
            "} // namespace torvell::resources\n") % (index, name, index, index, body)


def table_source():
    decls = "\n".join("extern const char speakerVoice%dText[];" % i for i in range(8))
    entries = "\n".join("    speakerVoice%dText," % i for i in range(8))
    return ("// Generated by tools/cabinet_ir/generate_speaker_voices.py; do not edit.\n"
            "// The eight speaker voices in choice order.\n"
            "namespace torvell::resources\n{\n%s\n\n"
            "extern const char* const speakerVoiceTexts[8];\n"
            "const char* const speakerVoiceTexts[8] = {\n%s\n};\n"
            "} // namespace torvell::resources\n") % (decls, entries)


# ---------------------------------------------------------------- analysis

def spectrum_db(h, size=8192):
    x = [complex(v) for v in h] + [0j] * (size - len(h))
    X = fft(x)
    return [20.0 * math.log10(abs(X[k]) + 1e-12) for k in range(size // 2)]


def fft(x):
    n = len(x)
    if n == 1:
        return x
    even, odd = fft(x[0::2]), fft(x[1::2])
    out = [0j] * n
    for k in range(n // 2):
        t = cmath.exp(-2j * math.pi * k / n) * odd[k]
        out[k], out[k + n // 2] = even[k] + t, even[k] - t
    return out


def report(name, h):
    peak_index = max(range(LENGTH), key=lambda i: abs(h[i]))
    energy = sum(x * x for x in h)
    early = sum(x * x for x in h[:1536]) / energy
    last = sum(x * x for x in h[-256:]) / energy
    spectrum = spectrum_db(h)
    bands = [63, 100, 125, 200, 400, 800, 1250, 2000, 2500, 3150, 4000, 5000, 6300, 8000, 10000, 16000]
    levels = []
    for f in bands:
        lo, hi = int(f / 2 ** (1 / 6) * 8192 / RATE), int(f * 2 ** (1 / 6) * 8192 / RATE) + 1
        levels.append(10.0 * math.log10(sum(10 ** (spectrum[k] / 10) for k in range(lo, hi)) / (hi - lo)))
    print("%-20s ratio %.2f peak %+.2f dBFS @%d (%s) energy %+.2f dB  early %.5f  last256 %.1f dB  sum %r" % (
        name, 10 * math.log10(h[peak_index] ** 2 / energy), 20 * math.log10(abs(h[peak_index])), peak_index, "+" if h[peak_index] > 0 else "-",
        10 * math.log10(energy), early, 10 * math.log10(last), sum(h)))
    print("    " + " ".join("%5d" % f for f in bands))
    print("    " + " ".join("%+5.1f" % l for l in levels))


def main():
    args = sys.argv[1:]
    wav_dir = args[args.index("--wav-dir") + 1] if "--wav-dir" in args else None
    for index, v in enumerate(VOICES):
        h = build_voice(v)
        if "--report" in args:
            report(v["name"], h)
        wav = wave_file(h, LAYOUTS[index])
        if wav_dir:
            with open(os.path.join(wav_dir, "SpeakerVoice%d.wav" % index), "wb") as f:
                f.write(wav)
        text = base64.b64encode(wav).decode("ascii")
        with open(os.path.join(OUT_DIR, "SpeakerVoice%d.cpp" % index), "w", newline="\n") as f:
            f.write(cpp_source(index, v["name"], text))
    with open(os.path.join(OUT_DIR, "SpeakerVoiceTable.cpp"), "w", newline="\n") as f:
        f.write(table_source())


if __name__ == "__main__":
    main()
