"""What the release-package checks share: where the packages and the builds are, their names, and
the reference renders of the demo made with the build's own tools."""
import functools
import os
import re
import subprocess
import sys
import tempfile

URI = "https://oskaro.audio/plugins/torvell"


class Places:
    """The command line of every package check: SOURCE LINUX_BUILD WINDOWS_BUILD DIST ARM64_BUILD."""

    def __init__(self, argv):
        self.source, self.linux_build, self.windows_build, self.dist, self.arm_build = (
            os.path.abspath(a) for a in argv[1:6])
        with open(os.path.join(self.linux_build, "CMakeCache.txt")) as f:
            self.version = re.search(r"^CMAKE_PROJECT_VERSION:STATIC=(\S+)$", f.read(), re.M).group(1)
        self.linux_vst3 = os.path.join(self.linux_build, "shell/TORVELL_artefacts/Release/VST3/TORVELL.vst3")
        self.linux_lv2 = os.path.join(self.linux_build, "torvell.lv2")
        self.linux_render = os.path.join(self.linux_build, "tools/render/torvell-render")
        self.windows_module = os.path.join(self.windows_build,
                                           "shell/TORVELL_artefacts/Release/VST3/TORVELL.vst3/Contents/x86_64-win/TORVELL.vst3")
        self.windows_render = os.path.join(self.windows_build, "tools/render/torvell-render.exe")
        self.windows_standalone = os.path.join(self.windows_build, "shell/TORVELL_artefacts/Release/Standalone/TORVELL.exe")
        self.windows_host_test = os.path.join(self.windows_build, "tests/windows/test_windows.exe")
        # The 64-bit ARM build's suite that loads an LV2 bundle from disk and checks how it processes.
        self.arm_lv2_suite = os.path.join(self.arm_build, "tests/test_lv2")

    def package(self, kind):
        v = self.version
        return os.path.join(self.dist, {
            "setup": f"TORVELL-{v}-windows-x64-setup.exe",
            "zip": f"TORVELL-{v}-windows-x64.zip",
            "deb": f"torvell_{v}_amd64.deb",
            "tarball": f"torvell-{v}-linux-x86_64.tar.gz",
            "arm64-deb": f"torvell-lv2_{v}_arm64.deb",
            "arm64-tarball": f"torvell-{v}-linux-aarch64.tar.gz",
        }[kind])


PLACES = None


def run(command, **options):
    """Runs a command, failing with its output when it fails."""
    result = subprocess.run(command, capture_output=True, text=True, **options)
    if result.returncode != 0:
        raise AssertionError(f"{command} exited {result.returncode}:\n{result.stdout}\n{result.stderr}")
    return result


def read_bytes(path):
    with open(path, "rb") as f:
        return f.read()


def wav_audio(data):
    """A WAV file's format and sample bytes, without the chunks that carry the time of writing
    (libsndfile's PEAK chunk)."""
    position, kept = 12, []
    while position + 8 <= len(data):
        chunk, size = data[position:position + 4], int.from_bytes(data[position + 4:position + 8], "little")
        if chunk in (b"fmt ", b"data"):
            kept.append(data[position:position + 8 + size])
        position += 8 + size + (size & 1)
    assert len(kept) == 2, "not a WAV file with a format and a data chunk"
    return b"".join(kept)


def render_demo(render, folder, *arguments, runner=(), env=None, folder_prefix=""):
    """Renders the built-in demo with a torvell-render and returns the processed file's audio.
    A Windows program under wine is given its runner, environment and the drive of the folder."""
    os.makedirs(folder, exist_ok=True)
    run([*runner, render, "--demo-dir", folder_prefix + folder, *arguments], env=env)
    return wav_audio(read_bytes(os.path.join(folder, "torvell-demo.wav")))


def lv2_render(bundle_folder, dry, output):
    """Processes a file through the LV2 bundle found in bundle_folder, as a host finds it."""
    run(["lv2apply", "-i", dry, "-o", output, URI], env=dict(os.environ, LV2_PATH=bundle_folder))
    return wav_audio(read_bytes(output))


class Reference:
    """The demo through the build's own bundles: what every installed copy must give, bit for bit."""

    def __init__(self):
        self.folder = tempfile.TemporaryDirectory()
        demo = os.path.join(self.folder.name, "demo")
        self.vst3 = render_demo(PLACES.linux_render, demo, "--plugin", PLACES.linux_vst3)
        self.dry = os.path.join(demo, "torvell-demo-dry.wav")
        bundles = os.path.join(self.folder.name, "lv2")
        os.mkdir(bundles)
        os.symlink(PLACES.linux_lv2, os.path.join(bundles, "torvell.lv2"))
        self.lv2 = lv2_render(bundles, self.dry, os.path.join(self.folder.name, "lv2.wav"))


@functools.lru_cache(maxsize=None)
def reference():
    return Reference()


def main(unittest_module):
    """Entry point of each check: the five places, then unittest's own arguments."""
    global PLACES
    PLACES = Places(sys.argv)
    unittest_module.main(argv=[sys.argv[0], *sys.argv[6:]], verbosity=2)


EM_AARCH64 = 183


def elf_machine(path):
    """The machine an ELF file is for, if it is a 64-bit little-endian one; None otherwise."""
    head = read_bytes(path)[:20]
    if head[:4] != b"\x7fELF" or head[4] != 2 or head[5] != 1:
        return None
    return int.from_bytes(head[18:20], "little")


def arm_bundle_suite(bundle):
    """The 64-bit ARM build's LV2 suite, under qemu-user, run against the bundle copy in bundle."""
    return subprocess.run(["qemu-aarch64", "-L", "/usr/aarch64-linux-gnu", PLACES.arm_lv2_suite],
                          capture_output=True, text=True, env=dict(os.environ, TORVELL_LV2_BUNDLE=bundle))


def assert_arm_bundle_loads_and_processes(test, bundle):
    """The binary of an installed ARM bundle is an aarch64 ELF that loads and processes as the
    engine does under the emulator, and the suite judges that copy: an empty one fails it."""
    test.assertEqual(elf_machine(os.path.join(bundle, "torvell.so")), EM_AARCH64)
    result = arm_bundle_suite(bundle)
    test.assertEqual(result.returncode, 0, result.stdout[-4000:] + result.stderr)
    test.assertIn("[  PASSED  ]", result.stdout)
    with tempfile.TemporaryDirectory() as empty:
        test.assertNotEqual(arm_bundle_suite(empty).returncode, 0, "the suite did not load the bundle it was given")


def tree(folder):
    """Every path under folder, relative to it, folders ending in '/'."""
    found = []
    for top, folders, files in os.walk(folder):
        relative = os.path.relpath(top, folder)
        prefix = "" if relative == "." else relative + "/"
        found += [prefix + d + "/" for d in folders] + [prefix + f for f in files]
    return sorted(found)


# The LV2 bundle's files under a prefix, with their modes: all the 64-bit ARM packages install.
LV2_LAYOUT = {
    "lib/lv2/torvell.lv2/manifest.ttl": 0o644,
    "lib/lv2/torvell.lv2/torvell.so": 0o644,
    "lib/lv2/torvell.lv2/torvell.ttl": 0o644,
}

# The installed files under a prefix (/usr in the Debian package; /usr/local, or the folder given
# with --prefix, from the tarball) with their modes.
PREFIX_LAYOUT = {
    **LV2_LAYOUT,
    "bin/torvell": 0o755,
    "bin/torvell-render": 0o755,
    "lib/vst3/TORVELL.vst3/Contents/x86_64-linux/TORVELL.so": 0o644,
    "share/applications/torvell.desktop": 0o644,
    "share/icons/hicolor/256x256/apps/torvell.png": 0o644,
    "share/man/man1/torvell-render.1.gz": 0o644,
    "share/man/man1/torvell.1.gz": 0o644,
}


def with_folders(files):
    """The files and every folder above them, folders ending in '/', as tree() lists them."""
    entries = set(files)
    for f in files:
        parts = f.split("/")[:-1]
        entries |= {"/".join(parts[:i]) + "/" for i in range(1, len(parts) + 1)}
    return sorted(entries)


def png_size(path):
    data = read_bytes(path)
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path
    return int.from_bytes(data[16:20], "big"), int.from_bytes(data[20:24], "big")


def desktop_entry(path):
    """desktop-file-validate's verdict (it prints nothing when the entry is valid) and the keys."""
    result = subprocess.run(["desktop-file-validate", path], capture_output=True, text=True)
    keys = dict(line.split("=", 1) for line in read_bytes(path).decode().splitlines() if "=" in line)
    return (result.stdout + result.stderr).strip(), keys
