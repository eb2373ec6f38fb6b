#!/usr/bin/env python3
"""The Linux tarballs: install.sh for one user and under a system prefix, the demo through the
installed bundles exactly as the build renders it, installing again, and uninstall.sh leaving
nothing of TORVELL behind while keeping what the user had; the 64-bit ARM one installs its LV2
alone, which loads and processes under the emulator."""
import os
import subprocess
import tarfile
import tempfile
import unittest

import package_support as support
from package_support import run

# Where a user's install puts each file of the prefix layout, relative to the home folder.
HOME_PLACES = {
    "bin/": ".local/bin/",
    "lib/vst3/": ".vst3/",
    "lib/lv2/": ".lv2/",
    "share/": ".local/share/",
}
MANIFEST = "share/torvell/installed-files"


def in_home(path):
    for prefix, place in HOME_PLACES.items():
        if path.startswith(prefix):
            return place + path[len(prefix):]
    raise ValueError(path)


class Unpacked:
    """A tarball of the kind and machine a subclass names, unpacked beside an empty home."""

    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)
        with tarfile.open(support.PLACES.package(self.kind)) as archive:
            archive.extractall(self.folder.name)
        self.unpacked = os.path.join(self.folder.name, f"torvell-{support.PLACES.version}-linux-{self.machine}")
        self.home = os.path.join(self.folder.name, "home")
        os.mkdir(self.home)
        # The scripts, and the programs they install, see only this home.
        self.env = {"HOME": self.home, "PATH": os.environ["PATH"]}

    def script(self, name, *options):
        return run([os.path.join(self.unpacked, name), *options], env=self.env, cwd=self.folder.name)


class Tarball(Unpacked, unittest.TestCase):
    kind, machine = "tarball", "x86_64"

    def assert_renders_like_the_build(self, render, vst3, lv2_folder):
        reference = support.reference()
        self.assertIn(f"(default {vst3})", run([render, "--help"], env=self.env).stdout)
        demo = support.render_demo(render, os.path.join(self.folder.name, "demo"), env=self.env)
        self.assertTrue(demo == reference.vst3, "the installed VST3 renders the demo differently from the build")
        lv2 = support.lv2_render(lv2_folder, reference.dry, os.path.join(self.folder.name, "lv2.wav"))
        self.assertTrue(lv2 == reference.lv2, "the installed LV2 renders the demo differently from the build")

    def test_user_install_renders_through_the_installed_bundles_and_uninstall_leaves_what_was_there(self):
        # Something of the user's own that shares a folder with TORVELL.
        os.makedirs(os.path.join(self.home, ".vst3/Other.vst3"))
        expected = sorted(support.with_folders([in_home(p) for p in support.PREFIX_LAYOUT] + [in_home(MANIFEST)]
                                               + [".vst3/Other.vst3/"]))
        for attempt in ("install", "install over the first"):
            with self.subTest(attempt):
                self.script("install.sh")
                self.assertEqual(support.tree(self.home), expected)

        messages, keys = support.desktop_entry(os.path.join(self.home, ".local/share/applications/torvell.desktop"))
        self.assertEqual(messages, "")
        self.assertEqual(keys["Exec"], '"' + os.path.join(self.home, ".local/bin/torvell") + '"')
        self.assert_renders_like_the_build(os.path.join(self.home, ".local/bin/torvell-render"),
                                           os.path.join(self.home, ".vst3/TORVELL.vst3"), os.path.join(self.home, ".lv2"))

        self.script("uninstall.sh")
        self.assertEqual(support.tree(self.home), [".vst3/", ".vst3/Other.vst3/"])

    def test_system_layout_under_a_prefix_installs_and_uninstalls_whole(self):
        prefix = os.path.join(self.folder.name, "usr-local")
        self.script("install.sh", "--prefix", prefix)
        self.assertEqual(support.tree(prefix), support.with_folders([*support.PREFIX_LAYOUT, MANIFEST]))
        for path, mode in support.PREFIX_LAYOUT.items():
            self.assertEqual(os.stat(os.path.join(prefix, path)).st_mode & 0o777, mode, path)
        self.assert_renders_like_the_build(os.path.join(prefix, "bin/torvell-render"),
                                           os.path.join(prefix, "lib/vst3/TORVELL.vst3"), os.path.join(prefix, "lib/lv2"))
        self.script("uninstall.sh", "--prefix", prefix)
        self.assertFalse(os.path.exists(prefix))
        self.assertEqual(support.tree(self.home), [])

    def test_scripts_refuse_what_they_cannot_do_and_change_nothing(self):
        cases = [
            (["install.sh", "--frobnicate"], 2, "unknown option --frobnicate"),
            (["install.sh", "--prefix"], 2, "--prefix needs a folder"),
            (["uninstall.sh"], 1, "not installed"),
        ]
        for arguments, status, words in cases:
            with self.subTest(arguments=arguments):
                result = subprocess.run([os.path.join(self.unpacked, arguments[0]), *arguments[1:]], env=self.env,
                                        capture_output=True, text=True)
                self.assertEqual(result.returncode, status, result.stderr)
                self.assertIn(words, result.stderr)
                self.assertEqual(support.tree(self.home), [])


class ArmTarball(Unpacked, unittest.TestCase):
    kind, machine = "arm64-tarball", "aarch64"

    def test_user_install_puts_the_lv2_alone_in_place_and_uninstall_leaves_nothing(self):
        installed = self.script("install.sh").stdout
        self.assertEqual(support.tree(self.home),
                         support.with_folders([in_home(p) for p in support.LV2_LAYOUT] + [in_home(MANIFEST)]))
        bundle = os.path.join(self.home, ".lv2/torvell.lv2")
        self.assertIn(bundle, installed)
        self.assertNotIn("VST3", installed)
        support.assert_arm_bundle_loads_and_processes(self, bundle)
        self.script("uninstall.sh")
        self.assertEqual(support.tree(self.home), [])


if __name__ == "__main__":
    support.main(unittest)
