#!/usr/bin/env python3
"""Writes the amplifier's three static tables as C++ source.

- PreampCurve: 4999 points over [-1, 1]. The transfer curve of the preamplifier valve, known
  only at a few measured rows; between them it is a monotone cubic Hermite interpolant, so the
  curve is smooth (continuous slope) and never overshoots the measurements.
- PowerCurve: 4999 points over [-0.15, 0.15], the push-pull power stage. Built the same way from
  the positive rows extended as an odd function. The measured negative end (0.585897) is a
  little below the mirror of the positive end (0.585917), so the last negative segment is its
  own Hermite piece ending there; everywhere else the table is exactly odd.
- TanhTable: 501 (value, delta) pairs of tanh on a 0.012 grid, for the model's fast tanh.

Values are rounded to single precision and printed with nine significant digits, which reads
back to the same float. Nothing here is random, so running it again rewrites the same bytes.

    python3 tools/amp_curves/generate_amp_curves.py [output folder]

The default output folder is resources/engine of this repository.
"""

import math
import os
import struct
import sys

POINTS = 4999
PREAMP_STEP = 0.00040016006   # the engine's grid step, 2 / 4998 in single precision
CENTRE = POINTS // 2

PREAMP_ROWS = [
    (-1.0, 0.508625), (-0.5, 0.508626), (-0.3, 0.508587), (-0.25, 0.508262),
    (-0.2, 0.504824), (-0.15, 0.481959), (-0.1, 0.402242), (-0.075, 0.330145),
    (-0.05, 0.237380), (-0.025, 0.126089), (0.0, 0.0), (0.025, -0.137089),
    (0.05, -0.282720), (0.075, -0.441848), (0.1, -0.597235), (0.15, -0.788337),
    (0.2, -0.866315), (0.25, -0.914522), (0.3, -0.950572), (0.4, -1.001581),
    (0.5, -1.038083), (0.6, -1.066369), (0.7, -1.089485), (0.8, -1.109184),
    (0.9, -1.126137), (1.0, -1.141173),
]

# Positive half only; the curve is odd about 0.
POWER_ROWS = [
    (0.0, 0.0), (0.01, -0.101609), (0.02, -0.203225), (0.03, -0.295726), (0.04, -0.377747),
    (0.05, -0.447786), (0.06, -0.505109), (0.07, -0.547458), (0.08, -0.565698),
    (0.09, -0.573349), (0.1, -0.577856), (0.125, -0.583402), (0.15, -0.585917),
]
POWER_NEGATIVE_END = 0.585897

TANH_POINTS = 501
TANH_STEP = 0.012


def single(v):
    """Rounds a double to the nearest single-precision value."""
    return struct.unpack("<f", struct.pack("<f", v))[0]


def end_slope(h0, h1, d0, d1):
    """One-sided three-point slope at an end, kept from overshooting."""
    m = ((2.0 * h0 + h1) * d0 - h0 * d1) / (h0 + h1)
    if m * d0 <= 0.0:
        return 0.0
    if d0 * d1 <= 0.0 and abs(m) > 3.0 * abs(d0):
        return 3.0 * d0
    return m


def monotone_slopes(xs, ys):
    """Node slopes of a monotone cubic Hermite interpolant.

    Three-point (parabolic) estimates, set to zero at local extrema and limited to three times
    the smaller neighbouring secant, which keeps every segment monotone.
    """
    n = len(xs)
    h = [xs[k + 1] - xs[k] for k in range(n - 1)]
    d = [(ys[k + 1] - ys[k]) / h[k] for k in range(n - 1)]
    m = [0.0] * n
    for k in range(1, n - 1):
        if d[k - 1] * d[k] <= 0.0:
            continue
        est = (h[k] * d[k - 1] + h[k - 1] * d[k]) / (h[k - 1] + h[k])
        limit = 3.0 * min(abs(d[k - 1]), abs(d[k]))
        m[k] = math.copysign(min(abs(est), limit), est)
    m[0] = end_slope(h[0], h[1], d[0], d[1])
    m[-1] = end_slope(h[-1], h[-2], d[-1], d[-2])
    return m


def hermite(x0, x1, y0, y1, m0, m1, x):
    h = x1 - x0
    t = (x - x0) / h
    t2 = t * t
    t3 = t2 * t
    return ((2 * t3 - 3 * t2 + 1) * y0 + (t3 - 2 * t2 + t) * h * m0
            + (-2 * t3 + 3 * t2) * y1 + (t3 - t2) * h * m1)


class Interpolant:
    def __init__(self, rows):
        self.xs = [r[0] for r in rows]
        self.ys = [r[1] for r in rows]
        self.ms = monotone_slopes(self.xs, self.ys)

    def segment(self, x):
        k = 0
        while k < len(self.xs) - 2 and x > self.xs[k + 1]:
            k += 1
        return k

    def __call__(self, x):
        k = self.segment(x)
        return hermite(self.xs[k], self.xs[k + 1], self.ys[k], self.ys[k + 1],
                       self.ms[k], self.ms[k + 1], x)


def lookup(table, low, step, x):
    """The engine's clamped linear lookup, rounded as single-precision arithmetic rounds."""
    p = single(single(single(x) - low) / step)
    if p <= 0.0:
        return table[0]
    if p >= len(table) - 1:
        return table[-1]
    i = int(p)
    return single(table[i] + single(single(p - i) * single(table[i + 1] - table[i])))


def preamp_curve():
    f = Interpolant(PREAMP_ROWS)
    table = [single(f(-1.0 + 2.0 * i / (POINTS - 1))) for i in range(POINTS)]
    table[0] = single(PREAMP_ROWS[0][1])
    table[CENTRE] = 0.0
    table[-1] = single(PREAMP_ROWS[-1][1])

    # Where the curve bends hard, the straight chord between two grid points misses a measured
    # row by up to 8e-7. Lift both ends of that chord so the lookup reads the row itself.
    low, step = single(-1.0), single(PREAMP_STEP)
    pinned = (0, CENTRE, POINTS - 1)
    for x, y in PREAMP_ROWS:
        i = int(single(single(single(x) - low) / step))
        if i in pinned or i + 1 in pinned:
            continue
        miss = y - lookup(table, low, step, x)
        table[i] = single(table[i] + miss)
        table[i + 1] = single(table[i + 1] + miss)
    return table


def power_curve():
    rows = [(-x, -y) for x, y in reversed(POWER_ROWS[1:])] + POWER_ROWS
    f = Interpolant(rows)
    half_width = POWER_ROWS[-1][0]
    step = 2.0 * half_width / (POINTS - 1)

    table = [0.0] * POINTS
    for k in range(CENTRE + 1):
        v = single(f(k * step))
        table[CENTRE + k] = v
        table[CENTRE - k] = -v
    table[CENTRE] = 0.0
    table[-1] = single(POWER_ROWS[-1][1])

    # The last negative segment runs to the measured negative end, keeping the odd curve's
    # slope where it joins so the curve stays smooth.
    x0, x1 = -half_width, -POWER_ROWS[-2][0]
    y0, y1 = POWER_NEGATIVE_END, -POWER_ROWS[-2][1]
    h1 = x1 - x0
    h2 = rows[2][0] - rows[1][0]
    m0 = end_slope(h1, h2, (y1 - y0) / h1, (rows[2][1] - rows[1][1]) / h2)
    m1 = f.ms[-2]
    for k in range(1, CENTRE + 1):
        x = -k * step
        if x < x1:
            table[CENTRE - k] = single(hermite(x0, x1, y0, y1, m0, m1, x))
    table[0] = single(POWER_NEGATIVE_END)
    return table


def tanh_table():
    values = [single(math.tanh(TANH_STEP * i)) for i in range(TANH_POINTS)]
    deltas = [single(values[i + 1] - values[i]) for i in range(TANH_POINTS - 1)] + [0.0]
    return list(zip(values, deltas))


def literal(v):
    text = "%.9g" % v
    if "e" not in text and "." not in text:
        text += ".0"
    return text + "f"


def write_source(path, purpose, declaration, items, per_line):
    lines = [
        "// Generated by tools/amp_curves/generate_amp_curves.py; edit the generator, not this file.",
        "// " + purpose,
        "namespace torvell",
        "{",
        "extern " + declaration + ";",
        declaration + " = {",
    ]
    for start in range(0, len(items), per_line):
        lines.append("    " + " ".join(item + "," for item in items[start:start + per_line]))
    lines += ["};", "} // namespace torvell", ""]
    with open(path, "w", newline="\n") as out:
        out.write("\n".join(lines))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "resources", "engine")

    write_source(os.path.join(folder, "PreampCurve.cpp"),
                 "Preamplifier transfer curve on 4999 points over [-1, 1].",
                 "const float PreampCurve[%d]" % POINTS,
                 [literal(v) for v in preamp_curve()], 8)
    write_source(os.path.join(folder, "PowerCurve.cpp"),
                 "Power-stage transfer curve on 4999 points over [-0.15, 0.15].",
                 "const float PowerCurve[%d]" % POINTS,
                 [literal(v) for v in power_curve()], 8)
    write_source(os.path.join(folder, "TanhTable.cpp"),
                 "tanh(0.012 i) and the step to the next entry, for i = 0 .. 500.",
                 "const float TanhTable[%d][2]" % TANH_POINTS,
                 ["{ %s, %s }" % (literal(v), literal(d)) for v, d in tanh_table()], 4)


if __name__ == "__main__":
    main()
