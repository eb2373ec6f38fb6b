#!/usr/bin/env python3
"""The Windows Standalone (TORVELL.exe) under wine on a virtual display: it starts with a settings
file that sets the window size and a parameter, shows its window at that size, is asked to close
(WM_CLOSE, as the window's close button sends), exits with status 0, and has written the settings
back with both values kept and its audio setup added.

Usage: standalone_wine_test.py WINE_RUN TORVELL_EXE
"""
import os
import struct
import subprocess
import sys
import tempfile
import time
import xml.etree.ElementTree as ElementTree

JUCE_BASE64 = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"
WIDTH, HEIGHT = 1424, 812   # the editor's design size, not the 1068 x 609 it opens at by default


def juce_base64_encode(data):
    value = int.from_bytes(data, "little")
    return "%d.%s" % (len(data), "".join(JUCE_BASE64[(value >> (6 * i)) & 63] for i in range((len(data) * 8 + 5) // 6)))


def juce_base64_decode(text):
    size, _, digits = text.partition(".")
    value = sum(JUCE_BASE64.index(c) << (6 * i) for i, c in enumerate(digits))
    return value.to_bytes(int(size) + 8, "little")[:int(size)]


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def fail(message):
    print("FAIL:", message)
    sys.exit(1)


def main(wine_run, exe):
    with tempfile.TemporaryDirectory() as folder:
        settings = os.path.join(folder, "TORVELL.settings")
        xml = b'<?xml version="1.0" encoding="UTF-8"?><PARAMETERS><PARAM id="spatial_stereo" value="1"/></PARAMETERS>'
        block = b"VC2!" + struct.pack("<I", len(xml)) + xml + b"\0"
        with open(settings, "w") as f:
            f.write('<?xml version="1.0" encoding="UTF-8"?>\n<PROPERTIES>\n'
                    '  <VALUE name="windowWidth" val="%d"/>\n  <VALUE name="windowHeight" val="%d"/>\n'
                    '  <VALUE name="filterState" val="%s"/>\n</PROPERTIES>\n' % (WIDTH, HEIGHT, juce_base64_encode(block)))

        app = subprocess.Popen([wine_run, exe, "--settings", windows_path(settings)],
                               stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        window, deadline = None, time.monotonic() + 120
        while window is None:
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^TORVELL$"], capture_output=True, text=True)
            if found.stdout.split():
                window = found.stdout.split()[0]
            elif app.poll() is not None:
                fail("TORVELL.exe ended before showing a window: %s" % app.communicate()[1])
            elif time.monotonic() > deadline:
                app.kill()
                fail("no window appeared")
            else:
                time.sleep(0.2)
        time.sleep(2)
        geometry = subprocess.run(["xdotool", "getwindowgeometry", window], capture_output=True, text=True).stdout
        width = int(geometry.split("Geometry:")[1].split()[0].split("x")[0])
        print("window:", geometry.split("Geometry:")[1].split()[0])

        subprocess.run([wine_run, "taskkill", "/IM", "TORVELL.exe"], capture_output=True)
        try:
            status = app.wait(timeout=60)
        except subprocess.TimeoutExpired:
            app.kill()
            fail("TORVELL.exe did not close when asked")

        values = {}
        for entry in ElementTree.parse(settings).getroot():
            values[entry.get("name")] = entry.get("val") if entry.get("val") is not None else entry
        saved = juce_base64_decode(values["filterState"])
        length = struct.unpack("<I", saved[4:8])[0]
        parameters = {p.get("id"): float(p.get("value")) for p in ElementTree.fromstring(saved[8:8 + length])}

        problems = []
        if status != 0:
            problems.append("exit status %d" % status)
        # The window holds the editor at the saved size, the settings strip above it, and wine's frame.
        if not WIDTH <= width < WIDTH + 40:
            problems.append("window %d wide, not the saved %d" % (width, WIDTH))
        if (values.get("windowWidth"), values.get("windowHeight")) != (str(WIDTH), str(HEIGHT)):
            problems.append("saved size %r x %r" % (values.get("windowWidth"), values.get("windowHeight")))
        if parameters.get("spatial_stereo") != 1.0 or len(parameters) != 23:
            problems.append("saved parameters %r" % parameters)
        if "audioSetup" not in values:
            problems.append("no audio setup saved")
        for problem in problems:
            print("FAIL:", problem)
        return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:3]))
