#!/usr/bin/env python3
"""The Windows render tool and module, run under wine, against the Linux ones: the built-in demo
and the same dry file rendered by each must agree to below -120 dB (the residual is printed).

The Windows tool is also given the bundle folder, as its help says, instead of the module inside.

Usage: render_parity_test.py WINE_RUN WINDOWS_RENDER WINDOWS_MODULE LINUX_RENDER LINUX_BUNDLE WINDOWS_BUNDLE
"""
import math
import os
import shutil
import struct
import subprocess
import sys
import tempfile

LIMIT_DB = -120.0


def read_float_wav(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise ValueError(f"{path}: not a WAV file")
    pos, fmt, samples = 12, None, None
    while pos + 8 <= len(data):
        tag, size = data[pos:pos + 4], struct.unpack_from("<I", data, pos + 4)[0]
        body = data[pos + 8:pos + 8 + size]
        if tag == b"fmt ":
            fmt = struct.unpack_from("<HHIIHH", body)
        elif tag == b"data":
            samples = body
        pos += 8 + size + (size & 1)
    if fmt is None or samples is None or fmt[5] != 32:
        raise ValueError(f"{path}: expected 32-bit float samples, got {fmt}")
    return fmt[1], struct.unpack("<%df" % (len(samples) // 4), samples)


def residual(reference_path, other_path):
    """(residual in dB relative to the reference's RMS, largest sample difference, identical)"""
    channels_a, a = read_float_wav(reference_path)
    channels_b, b = read_float_wav(other_path)
    if channels_a != channels_b or len(a) != len(b):
        raise AssertionError(f"shapes differ: {channels_a}x{len(a)} against {channels_b}x{len(b)}")
    power = sum(x * x for x in a)
    # Two silent files would agree without proving anything.
    if power / len(a) < 1e-6:
        raise AssertionError(f"{reference_path} is nearly silent")
    error = sum((x - y) ** 2 for x, y in zip(a, b))
    largest = max(abs(x - y) for x, y in zip(a, b))
    if error == 0.0:
        return -math.inf, 0.0, True
    return 10.0 * math.log10(error / power), largest, False


def windows_path(path):
    # wine maps the build machine's root directory to drive Z:.
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def main(wine_run, windows_render, windows_module, linux_render, linux_bundle, windows_bundle):
    failures = []
    with tempfile.TemporaryDirectory() as tmp:
        linux_dir, windows_dir = os.path.join(tmp, "linux"), os.path.join(tmp, "windows")
        subprocess.run([linux_render, "--plugin", linux_bundle, "--demo-dir", linux_dir],
                       check=True, stdout=subprocess.DEVNULL)
        subprocess.run([wine_run, windows_render, "--plugin", windows_module, "--demo-dir", windows_path(windows_dir)],
                       check=True, stdout=subprocess.DEVNULL)
        # The same dry file through the Windows module: only the plug-ins differ.
        same_input = os.path.join(windows_dir, "linux-dry.wav")
        subprocess.run([wine_run, windows_render, "--plugin", windows_module,
                        windows_path(os.path.join(linux_dir, "torvell-demo-dry.wav")), windows_path(same_input)],
                       check=True, stdout=subprocess.DEVNULL)
        # The bundle folder as built, and a copy renamed as a user might keep a second version.
        renamed = os.path.join(tmp, "TORVELL 1.1.vst3")
        shutil.copytree(windows_bundle, renamed)
        from_bundle, from_renamed = os.path.join(windows_dir, "bundle-folder.wav"), os.path.join(windows_dir, "renamed.wav")
        for bundle, output in ((windows_bundle, from_bundle), (renamed, from_renamed)):
            subprocess.run([wine_run, windows_render, "--plugin", windows_path(bundle),
                            windows_path(os.path.join(linux_dir, "torvell-demo-dry.wav")), windows_path(output)],
                           check=True, stdout=subprocess.DEVNULL)

        cases = [
            ("demo dry input", "torvell-demo-dry.wav", os.path.join(windows_dir, "torvell-demo-dry.wav")),
            ("demo render", "torvell-demo.wav", os.path.join(windows_dir, "torvell-demo.wav")),
            ("Linux dry input rendered on Windows", "torvell-demo.wav", same_input),
            ("the same through the bundle folder", "torvell-demo.wav", from_bundle),
            ("the same through a renamed bundle folder", "torvell-demo.wav", from_renamed),
        ]
        for name, reference, other in cases:
            db, largest, identical = residual(os.path.join(linux_dir, reference), other)
            verdict = "bit-identical" if identical else f"residual {db:.1f} dB, largest difference {largest:.3g}"
            print(f"{name}: {verdict}")
            if db >= LIMIT_DB:
                failures.append(f"{name}: residual {db:.1f} dB is not below {LIMIT_DB} dB")
    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:7]))
