#!/usr/bin/env python3
"""The Standalone application as a guitarist starts it: on a display or without one, with its
settings file, and playing through a JACK server the test starts itself or through an ALSA device
made of files.

Usage: standalone_test.py STANDALONE RENDER JACK_LOOP_CLIENT VERSION [unittest arguments]
Needs a display (CTest runs under xvfb-run), xdotool, jackd and numpy (Debian's packages).
"""
import os
import signal
import struct
import subprocess
import sys
import tempfile
import time
import unittest
import xml.etree.ElementTree as ElementTree

STANDALONE = RENDER = LOOP_CLIENT = VERSION = None  # set from the command line

STRIP_HEIGHT = 34          # the strip above the editor: Settings button and the muted-input line
EDITOR_SCALE = 1068 / 1424  # the editor opens at 75 % of its design size
# Centres of two toggles in the editor's design coordinates (its layout's first row).
SPATIAL_STEREO_TOGGLE = (118, 155)
BOOSTER_TOGGLE = (355, 155)
JUCE_BASE64 = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"


# ---- the framework's settings file -------------------------------------------------------------

def juce_base64_decode(text):
    """The framework's own base64 form of a memory block: "SIZE." then six bits a character,
    lowest bits first."""
    size, _, digits = text.partition(".")
    value = 0
    for i, c in enumerate(digits):
        value |= JUCE_BASE64.index(c) << (6 * i)
    return value.to_bytes(int(size) + 8, "little")[:int(size)]


def juce_base64_encode(data):
    value = int.from_bytes(data, "little")
    digits = "".join(JUCE_BASE64[(value >> (6 * i)) & 63] for i in range((len(data) * 8 + 5) // 6))
    return "%d.%s" % (len(data), digits)


def state_block(values):
    xml = '<?xml version="1.0" encoding="UTF-8"?><PARAMETERS>%s</PARAMETERS>' % "".join(
        '<PARAM id="%s" value="%s"/>' % item for item in values.items())
    text = xml.encode("utf-8")
    return b"VC2!" + struct.pack("<I", len(text)) + text + b"\0"


def write_settings(path, values):
    """A settings file as the framework writes it; values: name -> text (filterState as a dict)."""
    entries = []
    for name, value in values.items():
        if isinstance(value, dict):
            value = juce_base64_encode(state_block(value))
        entries.append('  <VALUE name="%s" val="%s"/>' % (name, value))
    with open(path, "w") as f:
        f.write('<?xml version="1.0" encoding="UTF-8"?>\n\n<PROPERTIES>\n%s\n</PROPERTIES>\n' % "\n".join(entries))


def read_settings(path):
    values = {}
    for entry in ElementTree.parse(path).getroot():
        values[entry.get("name")] = entry.get("val") if entry.get("val") is not None else entry
    return values


def saved_parameters(path):
    block = juce_base64_decode(read_settings(path)["filterState"])
    assert block[:4] == b"VC2!"
    length = struct.unpack("<I", block[4:8])[0]
    root = ElementTree.fromstring(block[8:8 + length])
    return {p.get("id"): float(p.get("value")) for p in root}


# ---- the application on the display -----------------------------------------------------------

def xdotool(*arguments):
    return subprocess.run(["xdotool", *map(str, arguments)], capture_output=True, text=True, timeout=30)


class StandaloneCase(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.dir = self.folder.name
        self.settings = os.path.join(self.dir, "TORVELL.settings")
        self.running = []

    def tearDown(self):
        for process in self.running:
            if process.poll() is None:
                process.kill()
            process.communicate()
        self.folder.cleanup()

    def start(self, env=None):
        process = subprocess.Popen([STANDALONE, "--settings", self.settings], stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE, text=True, env=env)
        self.running.append(process)
        deadline = time.monotonic() + 60
        while True:
            found = xdotool("search", "--onlyvisible", "--pid", process.pid, "--name", "^TORVELL$")
            if found.returncode == 0 and found.stdout.split():
                self.window = found.stdout.split()[0]
                break
            if process.poll() is not None:
                self.fail("the Standalone ended: %s" % process.communicate()[1])
            self.assertLess(time.monotonic(), deadline, "no window appeared")
            time.sleep(0.1)
        time.sleep(0.5)  # let it paint and settle before it is touched
        return process

    def window_size(self):
        text = xdotool("getwindowgeometry", self.window).stdout
        width, height = text.split("Geometry:")[1].split()[0].split("x")
        return int(width), int(height)

    def click_control(self, design_point):
        x, y = (round(v * EDITOR_SCALE) for v in design_point)
        xdotool("mousemove", "--window", self.window, x, y + STRIP_HEIGHT, "click", "1")

    def kill_hard(self, process):
        process.send_signal(signal.SIGKILL)
        _, errors = process.communicate(timeout=30)
        return errors


class NoDisplay(unittest.TestCase):
    def run_without_display(self, *arguments, display=None):
        env = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
        if display is not None:
            env["DISPLAY"] = display
        return subprocess.run([STANDALONE, *arguments], capture_output=True, text=True, env=env, timeout=60)

    def test_start_says_why_in_one_line_and_exits_1(self):
        cases = [(None, "no display (DISPLAY is not set)"), (":4093", "the display :4093 cannot be opened")]
        for display, reason in cases:
            with self.subTest(display=display):
                result = self.run_without_display(display=display)
                self.assertEqual(result.returncode, 1)
                self.assertEqual(result.stderr, "TORVELL: cannot open a window: %s\n" % reason)
                self.assertEqual(result.stdout, "")

    def test_help_and_version_answer_without_a_display(self):
        for arguments, first_line in ((["--help"], "Usage: TORVELL [--settings FILE]"),
                                      (["-h"], "Usage: TORVELL [--settings FILE]"),
                                      (["--version"], "TORVELL " + VERSION)):
            with self.subTest(arguments=arguments):
                result = self.run_without_display(*arguments)
                self.assertEqual((result.returncode, result.stderr), (0, ""))
                self.assertEqual(result.stdout.splitlines()[0], first_line)

    def test_unknown_option_is_refused_in_one_line(self):
        result = self.run_without_display("--midi-in")
        self.assertEqual(result.returncode, 2)
        self.assertEqual(result.stderr, "TORVELL: unknown option --midi-in (see --help)\n")


class SettingsFile(StandaloneCase):
    """The settings file at a first start and when it cannot be read; nothing is clicked."""

    def test_first_start_mutes_the_input_and_takes_alsa_without_a_jack_server(self):
        # A server name nobody runs, so that a JACK server on the machine cannot answer.
        process = self.start(dict(os.environ, JACK_DEFAULT_SERVER="torvell-nobody-%d" % os.getpid()))
        time.sleep(2)
        self.kill_hard(process)
        saved = read_settings(self.settings)
        self.assertEqual(saved["shouldMuteInput"], "1")
        self.assertEqual(saved["audioSetup"].find("DEVICESETUP").get("deviceType"), "ALSA")

    def test_unreadable_settings_give_a_notice_and_the_defaults(self):
        write_settings(self.settings, {"shouldMuteInput": "0", "filterState": {"spatial_stereo": "1"}})
        with open(self.settings, "rb") as f:
            whole = f.read()
        # (case, what stands in the settings file's place, words of the notice)
        cases = [
            ("cut short", whole[:len(whole) // 2], "could not be read"),
            ("empty", b"", "could not be read"),
            ("a folder", None, "is a folder"),
        ]
        for case, content, words in cases:
            with self.subTest(case=case):
                self.settings = os.path.join(self.dir, case.replace(" ", "-") + ".settings")
                if content is None:
                    os.mkdir(self.settings)
                else:
                    with open(self.settings, "wb") as f:
                        f.write(content)
                process = self.start()
                time.sleep(2)
                errors = self.kill_hard(process)
                notices = [line for line in errors.splitlines() if line.startswith("TORVELL:")]
                self.assertEqual(len(notices), 1, errors)
                self.assertIn(words, notices[0])
                self.assertIn("the defaults are used", notices[0])
                if content is None:
                    self.assertTrue(os.path.isdir(self.settings))  # someone's folder stays as it is
                    continue
                with open(self.settings + ".damaged", "rb") as f:
                    self.assertEqual(f.read(), content)
                self.assertEqual(saved_parameters(self.settings)["spatial_stereo"], 0.0)
                self.assertEqual(read_settings(self.settings)["shouldMuteInput"], "1")


class Settings(StandaloneCase):
    """Changes made in the window, kept through kills and restarts; the pointer is used, so the
    group runs alone."""

    def test_change_in_the_window_survives_kill_9_and_is_loaded_at_the_next_start(self):
        process = self.start()
        self.click_control(SPATIAL_STEREO_TOGGLE)
        time.sleep(2)
        self.kill_hard(process)
        self.assertEqual(saved_parameters(self.settings)["spatial_stereo"], 1.0)

        # The next start loads it: a second change saved beside it keeps the first.
        process = self.start()
        self.click_control(BOOSTER_TOGGLE)
        time.sleep(2)
        self.kill_hard(process)
        saved = saved_parameters(self.settings)
        self.assertEqual((saved["spatial_stereo"], saved["booster_on"]), (1.0, 0.0))

    def test_kill_term_closes_cleanly_with_the_settings_written(self):
        for stop in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
            with self.subTest(signal=stop.name):
                self.settings = os.path.join(self.dir, stop.name + ".settings")
                process = self.start()
                self.click_control(SPATIAL_STEREO_TOGGLE)
                time.sleep(0.2)  # sooner than the settings are written on their own
                process.send_signal(stop)
                process.communicate(timeout=30)
                self.assertEqual(process.returncode, 0)
                self.assertEqual(saved_parameters(self.settings)["spatial_stereo"], 1.0)

    def test_window_size_survives_a_restart(self):
        process = self.start()
        width, height = self.window_size()
        self.assertEqual((width, height), (1068, 609 + STRIP_HEIGHT))
        # Drag the editor's resize corner (its bottom right 18 pixels) wider.
        xdotool("mousemove", "--window", self.window, width - 6, height - 6, "mousedown", "1",
                "mousemove", "--window", self.window, width + 200, height + 200, "mouseup", "1")
        time.sleep(2)
        grown = self.window_size()
        self.assertGreater(grown[0], width)
        self.kill_hard(process)
        self.start()
        self.assertEqual(self.window_size(), grown)


def guitar_like_stereo(numpy, rate, lead_in):
    """lead_in seconds of silence, one second of a decaying harmonic tone with seeded noise (the
    right channel a little later than the left), then half a second of silence."""
    t = numpy.arange(rate) / rate
    rng = numpy.random.default_rng(7)
    tone = 0.3 * numpy.exp(-3 * t) * sum(numpy.sin(2 * numpy.pi * 110 * k * t) / k for k in range(1, 6))
    left = numpy.concatenate([numpy.zeros(int(lead_in * rate)), tone + 0.01 * rng.standard_normal(rate), numpy.zeros(rate // 2)])
    return numpy.stack([left, numpy.roll(left, 37)], axis=1).astype(numpy.float32)


class AudioCase(StandaloneCase):
    """What the Standalone plays, compared with the engine's output for the same input, as the
    render tool gets it through the VST3."""
    RATE = 48000

    def rendered(self, played):
        import numpy
        import soundfile
        wav_path, rendered_path = os.path.join(self.dir, "played.wav"), os.path.join(self.dir, "rendered.wav")
        data = played.tobytes()
        with open(wav_path, "wb") as f:
            f.write(b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVEfmt "
                    + struct.pack("<IHHIIHH", 16, 3, 2, self.RATE, self.RATE * 8, 8, 32) + b"data" + struct.pack("<I", len(data)) + data)
        render = subprocess.run([RENDER, wav_path, rendered_path, "--tail", "0.2"], capture_output=True, text=True)
        self.assertEqual(render.returncode, 0, render.stderr)
        return numpy.asarray(soundfile.read(rendered_path, dtype="float32")[0])

    def assert_plays_like_the_engine(self, recorded, played, lags):
        """recorded[start + lag:] must be the engine's output for played, for one of the lags
        (the device's buffering delays it by whole blocks)."""
        import numpy
        expected = self.rendered(played)
        span = len(played)
        errors = {lag: float(numpy.max(numpy.abs(recorded[lag:lag + span] - expected[:span]))) for lag in lags
                  if 0 <= lag and lag + span <= len(recorded)}
        self.assertTrue(errors, "the recording is too short")
        lag = min(errors, key=errors.get)
        peak = float(numpy.max(numpy.abs(expected)))
        self.assertGreater(peak, 0.05)
        self.assertLess(errors[lag], 1e-5 * peak, "best lag %d frames: %r" % (lag, sorted(errors.values())[:3]))


class Jack(AudioCase):
    RATE, PERIOD = 48000, 256

    def setUp(self):
        super().setUp()
        self.env = dict(os.environ, JACK_DEFAULT_SERVER="torvell-test-%d" % os.getpid(), JACK_NO_AUDIO_RESERVATION="1")
        self.server = subprocess.Popen(["jackd", "--no-realtime", "-d", "dummy", "-r", str(self.RATE), "-p", str(self.PERIOD)],
                                       env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        deadline = time.monotonic() + 30
        while subprocess.run(["jack_lsp"], env=self.env, capture_output=True).returncode != 0:
            if self.server.poll() is not None:
                self.fail("jackd did not start: %s" % self.server.communicate()[1])
            self.assertLess(time.monotonic(), deadline)
            time.sleep(0.1)

    def tearDown(self):
        super().tearDown()
        self.server.terminate()
        self.server.communicate(timeout=30)

    def test_it_registers_its_ports_and_plays_what_the_engine_renders(self):
        import numpy
        write_settings(self.settings, {"shouldMuteInput": "0"})  # a guitarist who unmuted it
        self.start(self.env)
        wanted = {"TORVELL:in_1", "TORVELL:in_2", "TORVELL:out_1", "TORVELL:out_2"}
        deadline = time.monotonic() + 30
        while not wanted <= set(subprocess.run(["jack_lsp"], env=self.env, capture_output=True, text=True).stdout.split()):
            self.assertLess(time.monotonic(), deadline, "the Standalone registered no JACK ports")
            time.sleep(0.1)

        rate = self.RATE
        played = guitar_like_stereo(numpy, rate, 0.1)
        play_path, record_path = os.path.join(self.dir, "play.f32"), os.path.join(self.dir, "record.f32")
        played.tofile(play_path)
        loop = subprocess.run([LOOP_CLIENT, "TORVELL", play_path, record_path, str(len(played) + rate // 5)], env=self.env,
                              capture_output=True, text=True, timeout=120)
        self.assertEqual(loop.returncode, 0, loop.stderr)
        recorded = numpy.fromfile(record_path, dtype=numpy.float32).reshape(-1, 2)
        # The back end it took, as written in its settings by now.
        self.assertEqual(read_settings(self.settings)["audioSetup"].find("DEVICESETUP").get("deviceType"), "JACK")
        # The round trip through the server delays the recording by whole periods.
        self.assert_plays_like_the_engine(recorded, played, range(0, 16 * self.PERIOD + 1, self.PERIOD))


class Alsa(AudioCase):
    """ALSA without a sound card: the user's ALSA configuration (~/.asoundrc) makes the default
    device two "file" PCMs over ALSA's "null" device, so the capture side reads the test's signal
    from a file and the playback side writes what the Standalone plays to another. The null device
    never waits, so the Standalone runs as fast as it can; a long silent lead-in covers the blocks
    it plays before the plug-in is attached to the device."""

    LEAD_IN = 120.0

    def test_it_plays_what_the_engine_renders_through_an_alsa_device(self):
        import numpy
        rate = self.RATE
        home = os.path.join(self.dir, "home")
        os.mkdir(home)
        capture, playback = os.path.join(self.dir, "capture.f32"), os.path.join(self.dir, "playback.f32")
        with open(os.path.join(home, ".asoundrc"), "w") as f:
            f.write('pcm.torvell_capture { type file; slave.pcm "null"; file "/dev/null"; infile "%s"; format "raw" }\n'
                    'pcm.torvell_playback { type file; slave.pcm "null"; file "%s"; format "raw" }\n'
                    'pcm.!default { type asym\n'
                    '  playback.pcm { type plug; slave { pcm "torvell_playback"; format FLOAT_LE; rate %d; channels 2 } }\n'
                    '  capture.pcm { type plug; slave { pcm "torvell_capture"; format FLOAT_LE; rate %d; channels 2 } } }\n'
                    % (capture, playback, rate, rate))
        played = guitar_like_stereo(numpy, rate, 0.1)
        lead_in = int(self.LEAD_IN * rate)
        numpy.concatenate([numpy.zeros((lead_in, 2), numpy.float32), played]).tofile(capture)
        with open(self.settings, "w") as f:
            f.write('<?xml version="1.0" encoding="UTF-8"?>\n<PROPERTIES>\n  <VALUE name="shouldMuteInput" val="0"/>\n'
                    '  <VALUE name="audioSetup"><DEVICESETUP deviceType="ALSA" audioOutputDeviceName="default" '
                    'audioInputDeviceName="default" audioDeviceRate="%d"/></VALUE>\n</PROPERTIES>\n' % rate)

        # No JACK server may answer, so that ALSA is kept.
        process = self.start(dict(os.environ, HOME=home, JACK_DEFAULT_SERVER="torvell-nobody-%d" % os.getpid()))
        wanted = 8 * (lead_in + len(played) + rate)
        deadline = time.monotonic() + 120
        while not os.path.exists(playback) or os.path.getsize(playback) < wanted:
            self.assertLess(time.monotonic(), deadline, "the Standalone did not play through the ALSA device")
            time.sleep(0.1)
        self.kill_hard(process)
        recorded = numpy.fromfile(playback, dtype=numpy.float32, count=2 * (lead_in + len(played) + rate)).reshape(-1, 2)
        self.assert_plays_like_the_engine(recorded[lead_in:], played, range(0, 4097))


if __name__ == "__main__":
    STANDALONE, RENDER, LOOP_CLIENT, VERSION = sys.argv[1:5]
    unittest.main(argv=[sys.argv[0]] + sys.argv[5:], verbosity=2)
