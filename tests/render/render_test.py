#!/usr/bin/env python3
"""End-to-end tests of torvell-render: it loads the built VST3 bundle from disk and renders files.

Usage: render_test.py PATH_TO_TORVELL_RENDER [unittest arguments, e.g. a test class name]
"""
import math
import os
import signal
import struct
import subprocess
import sys
import tempfile
import time
import unittest

RENDER = None  # set from the command line
# The test program that saves the plug-in's component state, the bundle it loads, and Debian's
# own Python, which has python3-soundfile (a pyenv or venv interpreter may not).
SAVED_STATE = os.environ.get("TORVELL_SAVED_STATE")
PLUGIN_BUNDLE = os.environ.get("TORVELL_VST3_BUNDLE")
DEBIAN_PYTHON = os.environ.get("TORVELL_DEBIAN_PYTHON", "/usr/bin/python3")
# The class id of TORVELL's audio component as a VST3 preset spells it: the framework's two fixed
# words, then the manufacturer code "Oskr" and the plug-in code "F1C2" in hexadecimal.
TORVELL_CLASS_ID = "ABCDEF01" "9182FAEB" + b"Oskr".hex().upper() + b"F1C2".hex().upper()

IDS = [
    "enabled", "spatial_stereo", "booster_on", "ac30_on", "speaker_on", "amp_mode", "input_level_db",
    "input_attenuation", "booster_mode", "tb_output_db", "ac30_drive_db", "drive_attenuation",
    "output_stage_age", "eq_position", "eq_low_gain_db", "eq_low_mid_gain_db", "eq_low_mid_freq",
    "eq_high_mid_gain_db", "eq_high_mid_freq", "eq_high_gain_db", "speaker_voice_l", "speaker_voice_r",
    "output_db",
]

FLOAT_TAG, PCM_TAG = 3, 1


# ---- audio files -------------------------------------------------------------------------------

def wav_bytes(channels, rate, bits=16, overstated=0):
    """channels: list of equal-length lists of floats in -1..1. 16-bit PCM or 32-bit float.
    overstated: bytes the data chunk's size claims beyond those written."""
    frames = len(channels[0])
    if bits == 16:
        samples = [max(-32768, min(32767, round(c[i] * 32767))) for i in range(frames) for c in channels]
        data, tag = struct.pack("<%dh" % len(samples), *samples), PCM_TAG
    else:
        samples = [c[i] for i in range(frames) for c in channels]
        data, tag = struct.pack("<%df" % len(samples), *samples), FLOAT_TAG
    n = len(channels)
    fmt = struct.pack("<HHIIHH", tag, n, rate, rate * n * bits // 8, n * bits // 8, bits)
    return (b"RIFF" + struct.pack("<I", 4 + 8 + len(fmt) + 8 + len(data) + overstated) + b"WAVE"
            + b"fmt " + struct.pack("<I", len(fmt)) + fmt
            + b"data" + struct.pack("<I", len(data) + overstated) + data)


def write_wav(path, channels, rate, bits=16):
    with open(path, "wb") as f:
        f.write(wav_bytes(channels, rate, bits))


def extended80(value):
    """An IEEE 754 80-bit extended number, as AIFF stores its sample rate."""
    exponent = int(math.floor(math.log2(value)))
    mantissa = int(value / 2 ** exponent * 2 ** 63)
    return struct.pack(">HQ", exponent + 16383, mantissa)


def aiff_bytes(channel, rate, overstated_frames=0):
    """Mono 16-bit AIFF; overstated_frames: frames the COMM and SSND chunks claim beyond those written."""
    samples = [max(-32768, min(32767, round(v * 32767))) for v in channel]
    comm = struct.pack(">hIh", 1, len(samples) + overstated_frames, 16) + extended80(rate)
    ssnd = struct.pack(">II", 0, 0) + struct.pack(">%dh" % len(samples), *samples)
    ssnd_size = len(ssnd) + 2 * overstated_frames
    body = b"AIFF" + b"COMM" + struct.pack(">I", len(comm)) + comm + b"SSND" + struct.pack(">I", ssnd_size) + ssnd
    return b"FORM" + struct.pack(">I", len(body) + 2 * overstated_frames) + body


def write_aiff(path, channel, rate):
    with open(path, "wb") as f:
        f.write(aiff_bytes(channel, rate))


def crc(data, width, polynomial):
    """The MSB-first CRC with zero start value that FLAC uses (8 bits for headers, 16 for frames)."""
    top, mask, value = 1 << (width - 1), (1 << width) - 1, 0
    for byte in data:
        value ^= byte << (width - 8)
        for _ in range(8):
            value = ((value << 1) ^ polynomial if value & top else value << 1) & mask
    return value


def utf8_number(n):
    """FLAC's frame number coding: the UTF-8 pattern stretched to 36 bits."""
    if n < 0x80:
        return bytes([n])
    tail = []
    while True:
        tail.insert(0, 0x80 | (n & 0x3F))
        n >>= 6
        room = 6 - len(tail)  # payload bits left in the lead byte
        if n < (1 << room):
            lead = (0xFF << (7 - len(tail))) & 0xFF
            return bytes([lead | n] + tail)


def flac_bytes(channel, rate, block=4096, overstated_frames=0):
    """Mono 16-bit FLAC with verbatim subframes, so every sample is stored as written.
    Returns the file and the byte offset at which each frame ends."""
    samples = [max(-32768, min(32767, round(v * 32767))) for v in channel]
    info = struct.pack(">HH", block, block) + b"\0" * 6
    packed = (rate << 44) | (0 << 41) | (15 << 36) | (len(samples) + overstated_frames)
    info += packed.to_bytes(8, "big") + b"\0" * 16  # an all-zero MD5 means "not computed"
    out = bytearray(b"fLaC" + bytes([0x80]) + len(info).to_bytes(3, "big") + info)
    ends = []
    for number, start in enumerate(range(0, len(samples), block)):
        chunk = samples[start:start + block]
        # Fixed block size; size code 7 (16-bit size follows), rate from STREAMINFO, mono, 16-bit.
        header = bytes([0xFF, 0xF8, 0x70, 0x08]) + utf8_number(number) + struct.pack(">H", len(chunk) - 1)
        header += bytes([crc(header, 8, 0x07)])
        frame = header + bytes([0x02]) + struct.pack(">%dh" % len(chunk), *chunk)  # verbatim subframe
        out += frame + struct.pack(">H", crc(frame, 16, 0x8005))
        ends.append(len(out))
    return bytes(out), ends


def read_wav(path):
    """(format tag, channel count, rate, bits, [channel lists]) of a PCM or float WAV file."""
    with open(path, "rb") as f:
        data = f.read()
    assert data[:4] == b"RIFF" and data[8:12] == b"WAVE", "not a RIFF/WAVE file"
    pos, fmt, payload = 12, None, None
    while pos + 8 <= len(data):
        chunk, size = data[pos:pos + 4], struct.unpack("<I", data[pos + 4:pos + 8])[0]
        body = data[pos + 8:pos + 8 + size]
        if chunk == b"fmt ":
            tag, channels, rate, _, _, bits = struct.unpack("<HHIIHH", body[:16])
            if tag == 0xFFFE:  # WAVE_FORMAT_EXTENSIBLE: the real tag opens the sub-format GUID
                tag = struct.unpack("<H", body[24:26])[0]
            fmt = (tag, channels, rate, bits)
        elif chunk == b"data":
            payload = body
        pos += 8 + size + (size & 1)
    tag, channels, rate, bits = fmt
    if tag == FLOAT_TAG and bits == 32:
        values = struct.unpack("<%df" % (len(payload) // 4), payload)
    elif tag == PCM_TAG and bits == 24:
        values = [int.from_bytes(payload[i:i + 3], "little", signed=True) / 8388608.0
                  for i in range(0, len(payload), 3)]
    elif tag == PCM_TAG and bits == 16:
        values = [v / 32768.0 for v in struct.unpack("<%dh" % (len(payload) // 2), payload)]
    else:
        raise AssertionError("unexpected WAV format %r" % (fmt,))
    return tag, channels, rate, bits, [list(values[c::channels]) for c in range(channels)]


def guitar_like(frames, rate, seed=1):
    """A decaying harmonic tone with a little seeded noise: enough to drive the amplifier."""
    state, out = seed, []
    for i in range(frames):
        state = (state * 1103515245 + 12345) & 0x7FFFFFFF
        t = i / rate
        tone = sum(math.sin(2 * math.pi * 110 * k * t) / k for k in range(1, 6))
        out.append(0.25 * math.exp(-3 * t) * tone + 0.01 * (state / 0x7FFFFFFF - 0.5))
    return out


def sine(frames, rate, frequency, level=0.5):
    return [level * math.sin(2 * math.pi * frequency * i / rate) for i in range(frames)]


# ---- running the program -----------------------------------------------------------------------

class RenderCase(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.dir = self.folder.name

    def tearDown(self):
        self.folder.cleanup()

    def path(self, name):
        return os.path.join(self.dir, name)

    def run_render(self, *arguments):
        return subprocess.run([RENDER, *arguments], capture_output=True, text=True, cwd=self.dir, timeout=300)

    def render(self, *arguments):
        result = self.run_render(*arguments)
        self.assertEqual(result.returncode, 0, "torvell-render failed:\n" + result.stderr)
        return result

    def stereo_input(self, name="in.wav", seconds=0.5, rate=48000):
        frames = int(seconds * rate)
        write_wav(self.path(name), [guitar_like(frames, rate, 1), guitar_like(frames, rate, 2)], rate)
        return self.path(name)

    def mono_input(self, name="mono.wav", seconds=0.5, rate=48000):
        write_wav(self.path(name), [guitar_like(int(seconds * rate), rate)], rate)
        return self.path(name)

    def assert_samples_equal(self, expected, actual, tolerance=0.0):
        self.assertEqual(len(expected), len(actual))
        worst = max((abs(a - b) for a, b in zip(expected, actual)), default=0.0)
        self.assertLessEqual(worst, tolerance)


class OutputFiles(RenderCase):
    def test_default_render_is_input_plus_tail_stereo_float_finite_and_audible(self):
        for rate in (48000, 44100):
            with self.subTest(rate=rate):
                source = self.stereo_input("in%d.wav" % rate, 0.5, rate)
                out = self.path("out%d.wav" % rate)
                result = self.render(source, out)
                tag, channels, file_rate, bits, data = read_wav(out)
                self.assertEqual((tag, channels, file_rate, bits), (FLOAT_TAG, 2, rate, 32))
                self.assertEqual(len(data[0]), int(0.5 * rate) + round(0.3 * rate))
                for channel in data:
                    self.assertTrue(all(math.isfinite(v) for v in channel))
                    self.assertGreater(max(abs(v) for v in channel), 0.01)
                self.assertIn("peak", result.stdout)
                self.assertIn("real time", result.stdout)

    def test_readers_take_float_and_24_bit_output_without_a_warning(self):
        # sox warns on stderr about an incomplete header; libsndfile (Python's soundfile) and
        # Python's wave module must read what the file says. wave reads PCM only: it refuses every
        # float WAV whatever its header, so it checks the 24-bit file alone.
        source = self.stereo_input()
        reader = ("import soundfile, sys, wave\n"
                  "data, rate = soundfile.read(sys.argv[1], dtype='float32')\n"
                  "print(data.shape[0], data.shape[1], rate, soundfile.info(sys.argv[1]).subtype)\n"
                  "if sys.argv[2] == 'PCM_24':\n"
                  "    w = wave.open(sys.argv[1]); print(w.getnframes(), w.getnchannels(), w.getsampwidth())\n")
        for fmt, subtype, bits in (("float", "FLOAT", 32), ("24", "PCM_24", 24)):
            with self.subTest(format=fmt):
                out = self.path("out-%s.wav" % fmt)
                self.render(source, out, "--format", fmt, "--tail", "0")
                sox = subprocess.run(["sox", "-V2", out, "-n"], capture_output=True, text=True)
                self.assertEqual((sox.returncode, sox.stderr), (0, ""))
                read = subprocess.run([DEBIAN_PYTHON, "-c", reader, out, subtype], capture_output=True, text=True)
                self.assertEqual(read.returncode, 0, read.stderr)
                lines = read.stdout.split("\n")
                self.assertEqual(lines[0], "24000 2 48000 " + subtype)
                if bits == 24:
                    self.assertEqual(lines[1], "24000 2 3")
                _, _, _, _, data = read_wav(out)
                self.assertEqual(len(data[0]), 24000)

    def test_24_bit_output_and_tail_option(self):
        out = self.path("out.wav")
        self.render(self.mono_input(), out, "--format", "24", "--tail", "0.05")
        tag, channels, rate, bits, data = read_wav(out)
        self.assertEqual((tag, channels, rate, bits), (PCM_TAG, 2, 48000, 24))
        self.assertEqual(len(data[0]), 24000 + 2400)

    def test_bypass_copies_the_input_exactly_then_silence(self):
        # Float input so the comparison is exact; a mono input appears on both outputs.
        rate, frames = 48000, 12000
        left, right = guitar_like(frames, rate, 3), guitar_like(frames, rate, 4)
        cases = {"stereo": [left, right], "mono": [left]}
        for name, channels in cases.items():
            with self.subTest(layout=name):
                source, out = self.path(name + ".wav"), self.path(name + "-out.wav")
                write_wav(source, channels, rate, bits=32)
                written = read_wav(source)[4]
                self.render(source, out, "--set", "enabled=0")
                _, count, _, _, data = read_wav(out)
                self.assertEqual(count, 2)
                self.assert_samples_equal(written[0], data[0][:frames])
                self.assert_samples_equal(written[-1], data[1][:frames])
                self.assertTrue(all(v == 0.0 for c in data for v in c[frames:]))

    def test_block_sizes_give_identical_output(self):
        source = self.stereo_input()
        settings = ["--set", "ac30_drive_db=6", "--set", "output_db=-3", "--set", "speaker_voice_r=Vintage 30",
                    "--set", "eq_position=PRE AMP", "--set", "spatial_stereo=on"]
        outputs = []
        for block in ("32", "1000", "7"):
            out = self.path("block%s.wav" % block)
            self.render(source, out, "--block", block, *settings)
            with open(out, "rb") as f:
                outputs.append(f.read())
        self.assertEqual(outputs[0], outputs[1])
        self.assertEqual(outputs[0], outputs[2])

    def test_aiff_input_is_read(self):
        source, out = self.path("in.aiff"), self.path("out.wav")
        write_aiff(source, guitar_like(22050, 44100), 44100)
        self.render(source, out, "--tail", "0")
        _, channels, rate, _, data = read_wav(out)
        self.assertEqual((channels, rate, len(data[0])), (2, 44100, 22050))

    def test_rate_option_resamples_a_tone_cleanly(self):
        # Through the bypassed plug-in, a 1 kHz tone at 44.1 kHz must come out as the same tone
        # at 48 kHz; compared with the closed form away from the file's edges.
        source, out = self.path("tone.wav"), self.path("out.wav")
        write_wav(source, [sine(44100, 44100, 1000.0)], 44100, bits=32)
        self.render(source, out, "--rate", "48000", "--set", "enabled=0", "--tail", "0")
        _, _, rate, _, data = read_wav(out)
        self.assertEqual(rate, 48000)
        self.assertEqual(len(data[0]), 48000)
        expected = sine(48000, 48000, 1000.0)
        worst = max(abs(data[0][i] - expected[i]) for i in range(2000, 46000))
        self.assertLess(worst, 1e-3)

    def test_demo_writes_dry_and_processed_files(self):
        result = self.render("--demo-dir", "demo")
        _, dry_channels, dry_rate, _, dry = read_wav(self.path("demo/torvell-demo-dry.wav"))
        _, channels, rate, _, wet = read_wav(self.path("demo/torvell-demo.wav"))
        self.assertEqual((dry_channels, dry_rate, channels, rate), (1, 48000, 2, 48000))
        self.assertGreater(len(dry[0]), 8 * 48000)
        self.assertLess(len(dry[0]), 12 * 48000)
        self.assertEqual(len(wet[0]), len(dry[0]) + round(0.3 * 48000))
        self.assertAlmostEqual(max(abs(v) for v in dry[0]), 0.5, places=3)
        self.assertGreater(max(abs(v) for v in wet[0]), 0.01)
        self.assertIn("torvell-demo.wav", result.stdout)
        self.assertEqual(result.stderr, "")  # ten seconds, but no progress bar into a pipe


class Settings(RenderCase):
    def render_with(self, source, name, *settings):
        out = self.path(name)
        self.render(source, out, *settings)
        return read_wav(out)[4]

    def test_choice_by_index_and_by_text_reach_the_plug_in(self):
        source = self.mono_input()
        default = self.render_with(source, "default.wav")
        by_index = self.render_with(source, "index.wav", "--set", "speaker_voice_l=6")
        by_text = self.render_with(source, "text.wav", "--set", "speaker_voice_l=Vintage 30")
        by_loose_text = self.render_with(source, "loose.wav", "--set", "speaker_voice_l=vintage30")
        self.assertEqual(by_index, by_text)
        self.assertEqual(by_index, by_loose_text)
        self.assertNotEqual(default[0], by_index[0])
        self.assertEqual(default[1], by_index[1])  # the right speaker was left alone

    def test_choice_values_by_index_text_number_unit_and_case(self):
        # (id, value given, the index it must pick, or None and words of the refusal)
        table = [
            ("input_attenuation", "1", 1, None),
            ("input_attenuation", "-20", 1, None),
            ("input_attenuation", "-20 dB", 1, None),
            ("input_attenuation", "-40db", 2, None),
            ("input_attenuation", "0", 0, None),
            ("eq_high_mid_freq", "3", 2, None),          # not an index (0 to 2): "3 kHz"
            ("eq_high_mid_freq", "1.5", 1, None),
            ("eq_high_mid_freq", "750 HZ", 0, None),
            ("speaker_voice_l", "Blue / Cap Edge REF", 0, None),
            ("speaker_voice_l", "blue / cap", 1, None),
            ("booster_mode", "SONIC MORPH", 2, None),
            ("eq_low_mid_freq", "1", None, ['"1" is ambiguous', '1 "500 Hz"', '2 "1 kHz"']),
            ("input_attenuation", "-30", None, ["-30", '0 "0 dB", 1 "-20 dB", 2 "-40 dB"']),
            ("speaker_voice_l", "Blue", None, ['no choice "Blue"', '7 "Blue / Anechoic"']),
            ("eq_low_mid_freq", "2 kHz", None, ['no choice "2 kHz"', '0 "250 Hz"']),
        ]
        source = self.path("short.wav")
        write_wav(source, [guitar_like(2400, 48000)], 48000)
        by_index = {}
        for parameter, value, index, refusal in table:
            with self.subTest(parameter=parameter, value=value):
                result = self.run_render(source, self.path("v.wav"), "--tail", "0", "--set", parameter + "=" + value)
                if index is None:
                    self.assertEqual(result.returncode, 2, result.stderr)
                    for words in refusal:
                        self.assertIn(words, result.stderr)
                    continue
                self.assertEqual(result.returncode, 0, result.stderr)
                if (parameter, index) not in by_index:
                    by_index[parameter, index] = self.render_with(source, "i.wav", "--tail", "0",
                                                                  "--set", "%s=%d" % (parameter, index))
                self.assertEqual(read_wav(self.path("v.wav"))[4], by_index[parameter, index])
        self.assertNotEqual(by_index["input_attenuation", 0], by_index["input_attenuation", 1])

    def write_vstpreset(self, name, component_state, class_id):
        """A VST3 preset in Steinberg's documented layout: "VST3", version 1, the class id as 32
        ASCII characters, the chunk list's offset; the component state; the list with its entry."""
        header_size = 4 + 4 + 32 + 8
        list_offset = header_size + len(component_state)
        data = b"VST3" + struct.pack("<i", 1) + class_id.encode("ascii") + struct.pack("<q", list_offset)
        data += component_state
        data += b"List" + struct.pack("<i", 1) + b"Comp" + struct.pack("<qq", header_size, len(component_state))
        with open(self.path(name), "wb") as f:
            f.write(data)
        return self.path(name)

    def test_vstpreset_renders_like_the_same_settings_given_by_set(self):
        settings = ["ac30_drive_db=7.5", "speaker_voice_l=5", "eq_position=1", "spatial_stereo=on"]
        saved = self.path("comp.bin")
        made = subprocess.run([SAVED_STATE, PLUGIN_BUNDLE, saved, *settings], capture_output=True, text=True)
        self.assertEqual(made.returncode, 0, made.stderr)
        with open(saved, "rb") as f:
            component = f.read()
        preset = self.write_vstpreset("mine.vstpreset", component, TORVELL_CLASS_ID)
        source = self.stereo_input()
        from_preset = self.render_with(source, "preset.wav", "--state", preset)
        from_set = self.render_with(source, "set.wav", *[a for s in settings for a in ("--set", s)])
        self.assertEqual(from_preset, from_set)
        self.assertNotEqual(from_preset, self.render_with(source, "default.wav"))

        foreign = self.write_vstpreset("other.vstpreset", component, "0123456789ABCDEF0123456789ABCDEF")
        damaged = self.write_vstpreset("cut.vstpreset", component, TORVELL_CLASS_ID)
        with open(damaged, "r+b") as f:
            f.truncate(len(component) // 2)
        for path, words in ((foreign, ["belongs to another plug-in", "0123456789ABCDEF0123456789ABCDEF", "not to TORVELL"]),
                            (damaged, ["bad VST3 preset", "cut.vstpreset"])):
            with self.subTest(preset=os.path.basename(path)):
                before = sorted(os.listdir(self.dir))
                result = self.run_render(source, self.path("refused.wav"), "--state", path)
                self.assertEqual(result.returncode, 1)
                lines = result.stderr.strip().splitlines()
                self.assertEqual(len(lines), 1, result.stderr)
                for word in words:
                    self.assertIn(word, lines[0])
                self.assertEqual(sorted(os.listdir(self.dir)), before)

    def test_switch_words_and_level_with_unit(self):
        source = self.mono_input()
        self.assertEqual(self.render_with(source, "a.wav", "--set", "enabled=off"),
                         self.render_with(source, "b.wav", "--set", "enabled=0"))
        self.assertEqual(self.render_with(source, "c.wav", "--set", "output_db=-6 dB"),
                         self.render_with(source, "d.wav", "--set", "output_db=-6"))

    def test_out_of_range_value_is_clamped_with_a_note(self):
        source = self.mono_input()
        clamped = self.run_render(source, self.path("a.wav"), "--set", "output_db=30")
        self.assertEqual(clamped.returncode, 0, clamped.stderr)
        self.assertIn("clamped", clamped.stderr)
        self.assertEqual(read_wav(self.path("a.wav"))[4], self.render_with(source, "b.wav", "--set", "output_db=20"))
        index = self.run_render(source, self.path("c.wav"), "--set", "speaker_voice_l=12")
        self.assertEqual(index.returncode, 0, index.stderr)
        self.assertIn("clamped", index.stderr)
        self.assertEqual(read_wav(self.path("c.wav"))[4], self.render_with(source, "d.wav", "--set", "speaker_voice_l=7"))

    def test_state_file_round_trip_matches_the_same_settings_given_by_set(self):
        values = {"ac30_drive_db": "4.5", "speaker_voice_l": "4", "speaker_voice_r": "2", "amp_mode": "0",
                  "eq_low_gain_db": "-3"}
        xml = '<?xml version="1.0" encoding="UTF-8"?><PARAMETERS>%s</PARAMETERS>' % "".join(
            '<PARAM id="%s" value="%s"/>' % item for item in values.items())
        text = xml.encode("utf-8")
        with open(self.path("settings.bin"), "wb") as f:
            f.write(b"VC2!" + struct.pack("<I", len(text)) + text + b"\0")
        source = self.stereo_input()
        from_state = self.render_with(source, "state.wav", "--state", "settings.bin")
        from_set = self.render_with(source, "set.wav", *[a for k, v in values.items() for a in ("--set", k + "=" + v)])
        self.assertEqual(from_state, from_set)
        self.assertNotEqual(from_state, self.render_with(source, "default.wav"))
        # --set applies on top of the state.
        overridden = self.render_with(source, "both.wav", "--state", "settings.bin", "--set", "enabled=0")
        self.assertEqual(overridden, self.render_with(source, "bypass.wav", "--set", "enabled=0"))

    def test_list_names_every_parameter_with_ranges_defaults_and_choices(self):
        text = self.render("--list").stdout
        listed = [line.split()[0] for line in text.splitlines() if line.startswith("  ") and not line.startswith("     ")]
        self.assertEqual(listed, IDS)
        for fragment in ('"Vintage 30"', '"STEREO DRIVE"', '"Sonic Morph"', '"-40 dB"', '"POST AMP"',
                         "-20 ... 20 dB", "-12 ... 12 dB", "0.1 ... 1", "default 1 \"STEREO DRIVE\""):
            self.assertIn(fragment, text)


class Errors(RenderCase):
    def test_each_error_exits_non_zero_with_its_message_and_writes_nothing(self):
        good = self.mono_input("good.wav")
        with open(self.path("noise.wav"), "wb") as f:
            f.write(b"this is not audio at all" * 10)
        with open(self.path("bad-magic.bin"), "wb") as f:
            f.write(b"XML!" + struct.pack("<I", 5) + b"<a/>\0\0")
        lower_tag = b'<?xml version="1.0" encoding="UTF-8"?><parameters/>'
        with open(self.path("bad-root.bin"), "wb") as f:
            f.write(b"VC2!" + struct.pack("<I", len(lower_tag)) + lower_tag + b"\0")
        os.mkdir(self.path("Empty.vst3"))

        cases = [
            # (arguments, exit status, words the message must contain)
            (["missing.wav", "out.wav"], 1, ["not found", "missing.wav"]),
            (["noise.wav", "out.wav"], 1, ["not a WAV, FLAC or AIFF"]),
            ([good, "out.wav", "--set", "ac30_drive=3"], 2, ['unknown parameter "ac30_drive"', "ac30_drive_db?",
                                                             "valid ids: enabled, spatial_stereo"]),
            ([good, "out.wav", "--set", "ac30_drive_db=loud"], 2, ["ac30_drive_db", '"loud" is not a number']),
            ([good, "out.wav", "--set", "speaker_voice_l=Vintage 31"], 2, ['no choice "Vintage 31"', '6 "Vintage 30"']),
            ([good, "out.wav", "--set", "enabled=maybe"], 2, ["enabled", "not on, off"]),
            ([good, "out.wav", "--set", "amp_mode=0.5"], 2, ["whole choice index"]),
            ([good, "out.wav", "--state", "bad-magic.bin"], 1, ["bad settings file", "VC2!"]),
            ([good, "out.wav", "--state", "bad-root.bin"], 1, ["bad settings file", "PARAMETERS"]),
            ([good, "out.wav", "--state", "none.bin"], 1, ["settings file not found"]),
            ([good, good], 2, ["output file is the input file"]),
            ([good, "out.flac"], 2, [".wav"]),
            ([good, "out.wav", "--plugin", "nowhere/TORVELL.vst3"], 1, ["plug-in bundle not found"]),
            ([good, "out.wav", "--plugin", "Empty.vst3"], 1, ["will not load"]),
            ([good, "out.wav", "--block", "0"], 2, ["--block"]),
            ([good, "out.wav", "--format", "16"], 2, ["--format"]),
            ([good], 2, ["no output file"]),
        ]
        for arguments, status, words in cases:
            with self.subTest(arguments=arguments):
                before = sorted(os.listdir(self.dir))
                result = self.run_render(*arguments)
                self.assertEqual(result.returncode, status, result.stderr)
                lines = result.stderr.strip().splitlines()
                self.assertEqual(len(lines), 1, result.stderr)
                for word in words:
                    self.assertIn(word, lines[0])
                self.assertEqual(sorted(os.listdir(self.dir)), before)
                self.assertEqual(result.stdout, "")


class Stops(RenderCase):
    """How a render ends when it is told to stop, and what a run killed outright leaves."""

    def start_long_render(self, output):
        # Ten minutes of tail after a short input: far longer than any test waits.
        source = self.mono_input(seconds=0.1)
        process = subprocess.Popen([RENDER, source, output, "--tail", "600"], cwd=self.dir,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        deadline = time.monotonic() + 60
        while not any(".partial-" in name for name in os.listdir(self.dir)):
            self.assertIsNone(process.poll(), "the render ended before it started writing")
            self.assertLess(time.monotonic(), deadline)
            time.sleep(0.02)
        time.sleep(0.2)  # well inside the render
        return source, process

    def test_each_stop_signal_ends_cleanly_and_leaves_nothing(self):
        for stop in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP, signal.SIGQUIT, signal.SIGPIPE):
            with self.subTest(signal=stop.name):
                source, process = self.start_long_render(self.path("out.wav"))
                process.send_signal(stop)
                _, errors = process.communicate(timeout=60)
                self.assertEqual(process.returncode, 130, errors)
                self.assertIn("interrupted; no output was written", errors)
                self.assertEqual(sorted(os.listdir(self.dir)), [os.path.basename(source)])

    def test_next_run_removes_what_a_killed_run_left_and_spares_running_ones(self):
        source, process = self.start_long_render(self.path("killed.wav"))
        process.kill()
        process.wait(timeout=60)
        left = [name for name in os.listdir(self.dir) if ".partial-" in name]
        self.assertEqual(left, [".killed.wav.partial-%d" % process.pid])
        # A partial file of a render still running (this test's own process) must stay.
        running = ".other.wav.partial-%d" % os.getpid()
        open(self.path(running), "wb").close()
        self.render(source, self.path("next.wav"), "--tail", "0")
        self.assertEqual(sorted(os.listdir(self.dir)), sorted([os.path.basename(source), "next.wav", running]))


class DamagedInputs(RenderCase):
    """Files cut short, as by a copy that did not finish, and headers that claim more than is there.
    A file holding whole frames is rendered for exactly those frames, with a one-line warning that
    names the declared and the real length; one holding none is refused and leaves nothing behind."""

    RATE, FRAMES = 48000, 24000

    def setUp(self):
        super().setUp()
        self.tone = guitar_like(self.FRAMES, self.RATE, 5)
        self.pcm = [max(-32768, min(32767, round(v * 32767))) / 32768.0 for v in self.tone]

    def layouts(self):
        """Per format: the whole file, where its header ends and how many frames the first n bytes hold."""
        wav = wav_bytes([self.tone], self.RATE)
        aiff = aiff_bytes(self.tone, self.RATE)
        flac, ends = flac_bytes(self.tone, self.RATE)
        return {
            "wav": (wav, 44, lambda n: max(0, (n - 44) // 2)),
            "aiff": (aiff, 54, lambda n: max(0, (n - 54) // 2)),
            "flac": (flac, 42, lambda n: sum(4096 for end in ends if end <= n)),
        }

    def assert_refused(self, arguments, words):
        before = sorted(os.listdir(self.dir))
        result = self.run_render(*arguments)
        self.assertEqual(result.returncode, 1, result.stderr)
        lines = result.stderr.strip().splitlines()
        self.assertEqual(len(lines), 1, result.stderr)
        for word in words:
            self.assertIn(word, lines[0])
        self.assertEqual(result.stdout, "")
        self.assertEqual(sorted(os.listdir(self.dir)), before)

    def assert_renders_what_is_there(self, source, declared, present):
        """Bypassed, so the output must be the present frames exactly, then the tail's silence."""
        out = self.path("out.wav")
        result = self.run_render(source, out, "--set", "enabled=0", "--tail", "0.01")
        self.assertEqual(result.returncode, 0, result.stderr)
        lines = result.stderr.strip().splitlines()
        self.assertEqual(len(lines), 1, result.stderr)
        self.assertTrue(lines[0].startswith("warning: "), lines[0])
        for word in ("cut short", "declares %d frames" % declared, "holds %d " % present):
            self.assertIn(word, lines[0])
        data = read_wav(out)[4]
        self.assertEqual(len(data[0]), present + 480)
        self.assert_samples_equal(self.pcm[:present], data[0][:present])
        self.assertTrue(all(v == 0.0 for v in data[0][present:]))
        os.remove(out)

    def test_file_cut_anywhere_inside_its_header_is_refused(self):
        for name, (whole, header, _) in self.layouts().items():
            for cut in range(1, header):
                with self.subTest(format=name, cut=cut):
                    source = "cut.%s" % name
                    with open(self.path(source), "wb") as f:
                        f.write(whole[:cut])
                    self.assert_refused([source, "out.wav"], [source])

    def test_file_cut_just_after_its_header_is_refused_as_holding_no_audio(self):
        for name, (whole, header, _) in self.layouts().items():
            with self.subTest(format=name):
                source = "cut.%s" % name
                with open(self.path(source), "wb") as f:
                    f.write(whole[:header])
                self.assert_refused([source, "out.wav"], [source, "no audio"])

    def test_file_cut_in_the_middle_renders_the_frames_it_holds(self):
        for name, (whole, header, frames_in) in self.layouts().items():
            # Mid-way, mid-sample, and one byte short of the end.
            for cut in (header + (len(whole) - header) // 2 + 1, header + 3, len(whole) - 1):
                with self.subTest(format=name, cut=cut):
                    source = self.path("cut.%s" % name)
                    with open(source, "wb") as f:
                        f.write(whole[:cut])
                    present = frames_in(cut)
                    if present == 0:
                        self.assert_refused([source, "out.wav"], ["no audio"])
                    else:
                        self.assert_renders_what_is_there(source, self.FRAMES, present)

    def test_header_declaring_more_than_the_file_holds_renders_what_is_there(self):
        files = {
            "wav": wav_bytes([self.tone], self.RATE, overstated=2 * 100000),
            "aiff": aiff_bytes(self.tone, self.RATE, overstated_frames=100000),
            "flac": flac_bytes(self.tone, self.RATE, overstated_frames=100000)[0],
        }
        for name, data in files.items():
            with self.subTest(format=name):
                source = self.path("long.%s" % name)
                with open(source, "wb") as f:
                    f.write(data)
                self.assert_renders_what_is_there(source, self.FRAMES + 100000, self.FRAMES)

    def test_flac_declaring_fewer_frames_than_it_holds_is_refused(self):
        data, _ = flac_bytes(self.tone, self.RATE, overstated_frames=-5000)
        with open(self.path("short.flac"), "wb") as f:
            f.write(data)
        self.assert_refused(["short.flac", "out.wav"], ["declares 19000 frames", "holds 24000"])

    def test_whole_files_render_without_a_warning(self):
        files = {name: whole for name, (whole, _, _) in self.layouts().items()}
        # A FLAC length of 0 means "unknown", as an encoder writing to a stream leaves it.
        files["unknown-length.flac"] = flac_bytes(self.tone, self.RATE, overstated_frames=-self.FRAMES)[0]
        for name, whole in files.items():
            with self.subTest(format=name):
                source, out = self.path("whole.%s" % name), self.path("out.wav")
                with open(source, "wb") as f:
                    f.write(whole)
                result = self.render(source, out, "--set", "enabled=0", "--tail", "0")
                self.assertEqual(result.stderr, "")
                self.assert_samples_equal(self.pcm, read_wav(out)[4][0])

    def test_flac_losing_frames_in_the_middle_is_refused(self):
        whole, ends = flac_bytes(self.tone, self.RATE)
        damaged = bytearray(whole)
        damaged[ends[1] + 100] ^= 0xFF  # a sample inside the third frame: its checksum fails
        with open(self.path("damaged.flac"), "wb") as f:
            f.write(damaged)
        self.assert_refused(["damaged.flac", "out.wav"], ["damaged.flac", "damaged", "8192 frames"])


if __name__ == "__main__":
    RENDER = os.path.abspath(sys.argv[1])
    unittest.main(argv=[sys.argv[0]] + sys.argv[2:], verbosity=2)
