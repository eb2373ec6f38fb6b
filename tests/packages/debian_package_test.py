#!/usr/bin/env python3
"""The Debian package: lintian's verdict, its files and metadata, and what it installs into a
scratch root renders the demo exactly as the build does, through its VST3 and its LV2."""
import os
import re
import stat
import subprocess
import tempfile
import unittest

import package_support as support
from package_support import run


class DebianPackage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.deb = support.PLACES.package("deb")
        cls.folder = tempfile.TemporaryDirectory()
        cls.extracted = os.path.join(cls.folder.name, "extracted")
        run(["dpkg-deb", "-x", cls.deb, cls.extracted])

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def field(self, name):
        return run(["dpkg-deb", "-f", self.deb, name]).stdout.strip()

    def test_lintian_reports_no_error_and_no_warning(self):
        result = subprocess.run(["lintian", "--pedantic", "--fail-on", "error,warning", self.deb],
                                capture_output=True, text=True)
        tags = [line for line in result.stdout.splitlines() if re.match(r"^[EW]: ", line)]
        self.assertEqual(tags, [], result.stdout)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_contents_are_the_expected_files_owned_by_root_with_their_modes(self):
        expected = {"usr/" + path: mode for path, mode in support.PREFIX_LAYOUT.items()}
        expected.update({"usr/share/doc/torvell/copyright": 0o644, "usr/share/doc/torvell/changelog.gz": 0o644})
        listing = run(["dpkg-deb", "-c", self.deb]).stdout.splitlines()
        found = {}
        for line in listing:
            permissions, owner, _, _, _, path = line.split(None, 5)
            self.assertEqual(owner, "root/root", line)
            path = path[2:]
            if permissions.startswith("d"):
                self.assertEqual(permissions, "drwxr-xr-x", line)
                found[path] = None
            else:
                found[path] = permissions
        files = {p: m for p, m in found.items() if m is not None}
        self.assertEqual(sorted(files), sorted(expected))
        for path, mode in expected.items():
            self.assertEqual(files[path], stat.filemode(stat.S_IFREG | mode), path)
        folders = sorted(p for p, m in found.items() if m is None and p)
        self.assertEqual(folders, [p for p in support.with_folders(expected) if p.endswith("/")])

    def test_metadata_names_the_version_the_licence_and_what_the_binaries_need(self):
        self.assertEqual(self.field("Package"), "torvell")
        self.assertEqual(self.field("Version"), support.PLACES.version)
        self.assertEqual(self.field("Architecture"), "amd64")
        depends = [d.split()[0] for d in self.field("Depends").split(", ")]
        # Linked libraries come through dpkg-shlibdeps; the windowing libraries the framework
        # opens while running must be there too, or the editor cannot open on a bare system.
        for package in ("libc6", "libstdc++6", "libasound2", "libfreetype6", "libx11-6", "libxrandr2"):
            self.assertIn(package, depends)
        copyright_text = support.read_bytes(os.path.join(self.extracted, "usr/share/doc/torvell/copyright")).decode()
        self.assertTrue(copyright_text.startswith("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"))
        self.assertRegex(copyright_text, r"(?m)^Files: \*\n(.+\n)*License: GPL-3\+$")
        changelog = run(["zcat", os.path.join(self.extracted, "usr/share/doc/torvell/changelog.gz")]).stdout
        self.assertTrue(changelog.startswith(f"torvell ({support.PLACES.version}) "), changelog[:80])
        self.assertEqual(run(["dpkg-parsechangelog", "-l-", "-SVersion"], input=changelog).stdout.strip(),
                         support.PLACES.version)

    def test_desktop_entry_is_valid_and_names_the_installed_program_and_icon(self):
        messages, keys = support.desktop_entry(os.path.join(self.extracted, "usr/share/applications/torvell.desktop"))
        self.assertEqual(messages, "")
        self.assertTrue(os.access(os.path.join(self.extracted, "usr/bin", keys["Exec"]), os.X_OK), keys["Exec"])
        icon = os.path.join(self.extracted, f"usr/share/icons/hicolor/256x256/apps/{keys['Icon']}.png")
        self.assertEqual(support.png_size(icon), (256, 256))

    def test_scratch_root_install_renders_the_demo_like_the_build_and_removal_leaves_nothing(self):
        scratch = os.path.join(self.folder.name, "root")
        database = os.path.join(scratch, "var/lib/dpkg")
        for folder in ("updates", "info"):
            os.makedirs(os.path.join(database, folder))
        open(os.path.join(database, "status"), "w").close()
        # The scratch database lists none of the libraries, which the machine itself has.
        dpkg = ["dpkg", f"--root={scratch}", "--force-depends", "--force-not-root"]
        run([*dpkg, "-i", self.deb])
        reference = support.reference()

        render = os.path.join(scratch, "usr/bin/torvell-render")
        installed_vst3 = os.path.join(scratch, "usr/lib/vst3/TORVELL.vst3")
        self.assertIn(f"(default {installed_vst3})", run([render, "--help"]).stdout)
        self.assertEqual(run([render, "--version"]).stdout, f"torvell-render {support.PLACES.version}\n")
        vst3 = support.render_demo(render, os.path.join(self.folder.name, "demo"))
        self.assertTrue(vst3 == reference.vst3, "the installed VST3 renders the demo differently from the build")
        lv2 = support.lv2_render(os.path.join(scratch, "usr/lib/lv2"), reference.dry, os.path.join(self.folder.name, "lv2.wav"))
        self.assertTrue(lv2 == reference.lv2, "the installed LV2 renders the demo differently from the build")

        run([*dpkg, "--purge", "torvell"])
        self.assertEqual([p for p in support.tree(scratch) if not p.startswith("var/")], [])


if __name__ == "__main__":
    support.main(unittest)
