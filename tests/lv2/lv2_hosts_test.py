#!/usr/bin/env python3
"""Runs the built torvell.lv2 through Debian's lilv tools: lv2info must read its 28 ports, and
lv2apply must process a stereo WAV file."""
import math
import os
import re
import struct
import subprocess
import sys
import tempfile
import wave

URI = "https://oskaro.audio/plugins/torvell"


def fail(message):
    print("FAIL:", message)
    sys.exit(1)


def check_lv2info(env):
    # Port by port agreement with the engine's port table is the conformance suite's
    # (ParameterAgreementTest); here lilv must read the bundle as a host would.
    text = subprocess.run(["lv2info", URI], env=env, capture_output=True, text=True, check=True).stdout
    blocks = re.split(r"\n\tPort (\d+):\n", text)[1:]
    ports = {int(blocks[i]): blocks[i + 1] for i in range(0, len(blocks), 2)}
    if sorted(ports) != list(range(28)):
        fail(f"expected ports 0..27, got {sorted(ports)}")
    for index, body in ports.items():
        if "ControlPort" not in body:
            continue
        low, high, default = (float(re.search(rf"{k}:\s+(\S+)", body).group(1)) for k in ("Minimum", "Maximum", "Default"))
        if not low <= default <= high:
            fail(f"port {index}: default {default} outside {low} .. {high}")


def write_float_wav(path, frames, rate=48000):
    # WAVE_FORMAT_IEEE_FLOAT, 2 channels, 32-bit.
    data = b"".join(struct.pack("<ff", l, r) for l, r in frames)
    fmt = struct.pack("<HHIIHH", 3, 2, rate, rate * 8, 8, 32)
    chunks = b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(data)) + data
    with open(path, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", 4 + len(chunks)) + b"WAVE" + chunks)


def read_wav(path):
    with open(path, "rb") as f:
        raw = f.read()
    pos, fmt, data = 12, None, None
    while pos + 8 <= len(raw):
        cid, size = raw[pos:pos + 4], struct.unpack("<I", raw[pos + 4:pos + 8])[0]
        body = raw[pos + 8:pos + 8 + size]
        if cid == b"fmt ":
            fmt = struct.unpack("<HHIIHH", body[:16])
        elif cid == b"data":
            data = body
        pos += 8 + size + (size & 1)
    tag, channels, _, _, _, bits = fmt
    if tag == 0xFFFE:
        tag = struct.unpack("<H", raw[raw.find(b"fmt ") + 8 + 24: raw.find(b"fmt ") + 8 + 26])[0]
    if not (tag == 3 and bits == 32):
        fail(f"unexpected output format tag {tag} bits {bits}")
    values = struct.unpack(f"<{len(data) // 4}f", data)
    return [values[i:i + channels] for i in range(0, len(values), channels)]


def check_lv2apply(env, tmp):
    n = 9600
    frames = [(0.3 * math.sin(2 * math.pi * 220 * i / 48000), 0.2 * math.sin(2 * math.pi * 330 * i / 48000)) for i in range(n)]
    src, dst, processed = (os.path.join(tmp, name) for name in ("in.wav", "out.wav", "amp.wav"))
    write_float_wav(src, frames)

    # Every stage switched out: after the stages' own fades the output is the input, bit for bit.
    controls = ["-c", "booster_on", "0", "-c", "ac30_on", "0", "-c", "speaker_on", "0"]
    subprocess.run(["lv2apply", "-i", src, "-o", dst, *controls, URI], env=env, check=True, capture_output=True)
    out = read_wav(dst)
    if len(out) != n:
        fail(f"lv2apply wrote {len(out)} frames, expected {n}")
    if any(tuple(o) != tuple(struct.unpack('<ff', struct.pack('<ff', *f))) for o, f in zip(out[2048:], frames[2048:])):
        fail("with every stage switched out the output differs from the input")

    # The default chain: finite, not silent, clearly processed.
    subprocess.run(["lv2apply", "-i", src, "-o", processed, URI], env=env, check=True, capture_output=True)
    out = read_wav(processed)
    flat = [v for frame in out for v in frame]
    if not all(math.isfinite(v) for v in flat):
        fail("non-finite output from the default chain")
    peak = max(abs(v) for v in flat)
    if peak < 1e-3 or peak > 100:
        fail(f"implausible output peak {peak}")


def main():
    bundle = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory() as tmp:
        os.symlink(bundle, os.path.join(tmp, "torvell.lv2"))
        env = dict(os.environ, LV2_PATH=tmp)
        check_lv2info(env)
        check_lv2apply(env, tmp)
    print("lv2info and lv2apply passed")


if __name__ == "__main__":
    main()
