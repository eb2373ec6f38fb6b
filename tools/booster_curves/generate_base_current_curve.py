#!/usr/bin/env python3
"""Generates the booster's base-current curve: drive voltage (V) to base current (A).

The curve is five uniform piecewise-linear sub-tables joined end to end. Their values are
sampled from a monotone cubic (Fritsch-Carlson) interpolant through the measured rows, taken
in a log domain so the tiny leakage currents near -1 V are shaped sensibly. The rows next to
each measured point are then nudged so that linear interpolation of the table itself lands on
the measured value, and the result is checked for monotonicity.

Usage: generate_base_current_curve.py <output folder>   (writes BaseCurrentCurveData.h/.cpp)
Deterministic: re-running reproduces the committed files byte for byte.
"""

import math
import os
import sys

SPAN = 1.0000000000000009          # drive voltages beyond +-SPAN saturate
BOTTOM = -1.0107445013385177e-13   # current at and below -SPAN
TOP = 8.465158329422161e-05        # current at and above +SPAN
CENTRE_LOW = 1.5742181811625383e-06   # current at -1.5 mV
CENTRE_HIGH = 1.646056492657258e-06   # current at +1.5 mV
QUIESCENT = 1.6098356218491624e-06    # current at 0 V: the stage's resting base current

# Offset that keeps the log domain defined down to the small negative leakage at -SPAN.
LOG_OFFSET = 1.0e-12

# Measured (drive voltage, current) rows, as printed to six significant digits.
MEASURED = [
    (-1.0, -1.01074e-13), (-0.8, 2.57617e-12), (-0.6, 6.52123e-11), (-0.5, 3.2147e-10),
    (-0.4, 1.62281e-09), (-0.3, 8.58433e-09), (-0.2, 4.88838e-08), (-0.15, 1.20229e-07),
    (-0.1, 2.98048e-07), (-0.07, 5.09037e-07), (-0.05, 7.21239e-07), (-0.03, 1.00831e-06),
    (-0.02, 1.18312e-06), (-0.01, 1.38363e-06), (-0.005, 1.49344e-06), (-0.0015, 1.57422e-06),
    (-0.00075, 1.59195e-06), (0.0, 1.60984e-06), (0.00075, 1.62787e-06), (0.0015, 1.64606e-06),
    (0.005, 1.73294e-06), (0.01, 1.86284e-06), (0.02, 2.14333e-06), (0.03, 2.45284e-06),
    (0.05, 3.15153e-06), (0.07, 3.97846e-06), (0.1, 6.44867e-06), (0.15, 1.07862e-05),
    (0.2, 1.51215e-05), (0.3, 2.37884e-05), (0.5, 4.11335e-05), (0.7, 5.85123e-05),
    (0.9, 7.59293e-05), (1.0, 8.46516e-05),
]

# Rows whose full-precision values are fixed; they replace the printed ones as knots.
EXACT = {-1.0: (-SPAN, BOTTOM), -0.0015: (-0.0015, CENTRE_LOW), 0.0: (0.0, QUIESCENT),
         0.0015: (0.0015, CENTRE_HIGH), 1.0: (SPAN, TOP)}


class SubTable:
    """One uniform sub-table: row j sits where index(e) == j."""

    def __init__(self, name, points, origin, index):
        self.name = name
        self.points = points
        self.origin = origin
        self.index = index
        self.step = 1.0 / (index(origin + 1.0) - index(origin))
        self.rows = [0.0] * points
        self.fixed = [False] * points

    def voltage(self, j):
        return self.origin + j * self.step


# Same grids as the engine's lookup, with the same index formulas.
TABLES = [
    SubTable("baseCurrentFarNegative", 138, -SPAN, lambda e: (e + SPAN) * 139.79591836734681),
    SubTable("baseCurrentNearNegative", 44, -0.02, lambda e: 43.0 * (e + 0.02) / 0.0185),
    SubTable("baseCurrentCentre", 129, -0.0015, lambda e: (e + 0.0015) * 42666.666666666664),
    SubTable("baseCurrentNearPositive", 44, 0.0015, lambda e: 43.0 * (e - 0.0015) / 0.0185),
    SubTable("baseCurrentFarPositive", 161, 0.02, lambda e: (e - 0.02) * 163.26530612244883),
]


def lookup(e):
    """Reads the tables exactly as the engine does: sub-table by range, clamped linear interpolation."""
    if e <= -SPAN:
        return BOTTOM
    if e < -0.02:
        table = TABLES[0]
    elif e < -0.0015:
        table = TABLES[1]
    elif e <= 0.0015:
        if e >= 0.0015:
            return CENTRE_HIGH
        table = TABLES[2]
    elif e <= 0.02:
        table = TABLES[3]
    elif e < SPAN:
        table = TABLES[4]
    else:
        return TOP
    p = table.index(e)
    last = table.points - 1
    if not p > 0.0:
        return table.rows[0]
    if p >= last:
        return table.rows[last]
    j = int(math.floor(p))
    return table.rows[j] + (p - j) * (table.rows[j + 1] - table.rows[j])


def knots():
    result = []
    for e, current in MEASURED:
        result.append(EXACT.get(e, (e, current)))
    return result


def fritsch_carlson(xs, ys):
    """Tangents of a monotone cubic Hermite interpolant through (xs, ys)."""
    n = len(xs)
    slopes = [(ys[i + 1] - ys[i]) / (xs[i + 1] - xs[i]) for i in range(n - 1)]
    tangents = [slopes[0]] + [0.0] * (n - 2) + [slopes[-1]]
    for i in range(1, n - 1):
        if slopes[i - 1] * slopes[i] <= 0.0:
            tangents[i] = 0.0
        else:
            tangents[i] = (slopes[i - 1] + slopes[i]) / 2.0
    for i in range(n - 1):
        if slopes[i] == 0.0:
            tangents[i] = tangents[i + 1] = 0.0
            continue
        alpha = tangents[i] / slopes[i]
        beta = tangents[i + 1] / slopes[i]
        length = math.hypot(alpha, beta)
        if length > 3.0:
            tau = 3.0 / length
            tangents[i] = tau * alpha * slopes[i]
            tangents[i + 1] = tau * beta * slopes[i]
    return tangents


def make_smooth_curve():
    points = knots()
    xs = [e for e, _ in points]
    zs = [math.log(current + LOG_OFFSET) for _, current in points]
    ms = fritsch_carlson(xs, zs)

    def curve(e):
        if e <= xs[0]:
            return BOTTOM
        if e >= xs[-1]:
            return TOP
        i = 0
        while xs[i + 1] < e:
            i += 1
        h = xs[i + 1] - xs[i]
        t = (e - xs[i]) / h
        t2 = t * t
        t3 = t2 * t
        z = ((2 * t3 - 3 * t2 + 1) * zs[i] + (t3 - 2 * t2 + t) * h * ms[i]
             + (-2 * t3 + 3 * t2) * zs[i + 1] + (t3 - t2) * h * ms[i + 1])
        return math.exp(z) - LOG_OFFSET

    return curve


def fill_rows(curve):
    for table in TABLES:
        table.rows = [curve(table.voltage(j)) for j in range(table.points)]

    # Junctions and ends take their exact values so the sub-tables meet without a step.
    def pin(table, j, value):
        table.rows[j] = value
        table.fixed[j] = True

    junction_low = dict(MEASURED)[-0.02]
    junction_high = dict(MEASURED)[0.02]
    pin(TABLES[0], 0, BOTTOM)
    pin(TABLES[0], 137, junction_low)
    pin(TABLES[1], 0, junction_low)
    pin(TABLES[1], 43, CENTRE_LOW)
    pin(TABLES[2], 0, CENTRE_LOW)
    pin(TABLES[2], 64, QUIESCENT)
    pin(TABLES[2], 128, CENTRE_HIGH)
    pin(TABLES[3], 0, CENTRE_HIGH)
    pin(TABLES[3], 43, junction_high)
    pin(TABLES[4], 0, junction_high)
    pin(TABLES[4], 160, TOP)


def table_for(e):
    if e < -0.02:
        return TABLES[0]
    if e < -0.0015:
        return TABLES[1]
    if e <= 0.0015:
        return TABLES[2]
    if e <= 0.02:
        return TABLES[3]
    return TABLES[4]


def half_last_digit(value):
    """Half a unit in the sixth significant digit: the precision the rows are printed to."""
    return 0.5 * 10.0 ** (math.floor(math.log10(abs(value))) - 5)


def land_on_measured_rows():
    touched = set()
    for e, target in MEASURED:
        if abs(e) == 1.0:
            continue  # the saturated ends are exact already
        table = table_for(e)
        p = table.index(e)
        j = min(int(math.floor(p)), table.points - 2)
        t = p - j
        error = target - lookup(e)
        weights = [(j, 1.0 - t), (j + 1, t)]
        free = [(row, w) for row, w in weights if not table.fixed[row] and w > 1.0e-9]
        if not free:
            continue
        total = sum(w for _, w in free)
        for row, _ in free:
            key = (table.name, row)
            assert key not in touched, "two measured rows share a table row"
            touched.add(key)
            table.rows[row] += error / total


def check():
    for e, target in MEASURED:
        got = lookup(e)
        assert abs(got - target) <= half_last_digit(target), (e, got, target)
    for table in TABLES:
        for j in range(table.points - 1):
            assert table.rows[j] < table.rows[j + 1], (table.name, j)
    assert lookup(0.0) == QUIESCENT
    for a, b in zip(TABLES, TABLES[1:]):
        assert a.rows[-1] == b.rows[0]


def render_header():
    lines = [
        "// Generated by tools/booster_curves/generate_base_current_curve.py. Do not edit.",
        "#pragma once",
        "",
        "namespace torvell::resources",
        "{",
        "",
        "// Base current (A) against drive voltage (V): five uniform sub-tables joined end to end.",
    ]
    for table in TABLES:
        lines.append("extern const double %s[%d];" % (table.name, table.points))
    lines += ["", "} // namespace torvell::resources", ""]
    return "\n".join(lines)


def render_source():
    lines = [
        "// Generated by tools/booster_curves/generate_base_current_curve.py. Do not edit.",
        '#include "BaseCurrentCurveData.h"',
        "",
        "namespace torvell::resources",
        "{",
    ]
    for table in TABLES:
        lines.append("")
        lines.append("const double %s[%d] = {" % (table.name, table.points))
        for start in range(0, table.points, 4):
            chunk = table.rows[start:start + 4]
            lines.append("    " + " ".join(repr(v) + "," for v in chunk))
        lines.append("};")
    lines += ["", "} // namespace torvell::resources", ""]
    return "\n".join(lines)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    fill_rows(make_smooth_curve())
    land_on_measured_rows()
    check()
    folder = sys.argv[1]
    with open(os.path.join(folder, "BaseCurrentCurveData.h"), "w", newline="\n") as f:
        f.write(render_header())
    with open(os.path.join(folder, "BaseCurrentCurveData.cpp"), "w", newline="\n") as f:
        f.write(render_source())


if __name__ == "__main__":
    main()
