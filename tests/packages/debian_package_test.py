#!/usr/bin/env python3
"""The Debian packages: lintian's verdict, their files and metadata; what the x86-64 one installs
into a scratch root renders the demo exactly as the build does, through its VST3 and its LV2, and
the 64-bit ARM one's LV2 loads and processes under the emulator."""
import os
import re
import stat
import subprocess
import tempfile
import unittest

import package_support as support
from package_support import run


class PackageChecks:
    """What every Debian package here must pass; a subclass names the package kind, its name and
    the files it installs under /usr."""

    @classmethod
    def setUpClass(cls):
        cls.deb = support.PLACES.package(cls.kind)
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
        expected = {"usr/" + path: mode for path, mode in self.layout.items()}
        expected.update({f"usr/share/doc/{self.name}/copyright": 0o644, f"usr/share/doc/{self.name}/changelog.gz": 0o644})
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
        self.assertEqual(self.field("Package"), self.name)
        self.assertEqual(self.field("Version"), support.PLACES.version)
        self.assertEqual(self.field("Architecture"), self.architecture)
        depends = [d.split()[0] for d in self.field("Depends").split(", ")]
        for package in self.needed:
            self.assertIn(package, depends)
        doc = os.path.join(self.extracted, f"usr/share/doc/{self.name}")
        copyright_text = support.read_bytes(os.path.join(doc, "copyright")).decode()
        self.assertTrue(copyright_text.startswith("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"))
        self.assertRegex(copyright_text, r"(?m)^Files: \*\n(.+\n)*License: GPL-3\+$")
        # The changelog is the source's, whichever of its packages carries it.
        changelog = run(["zcat", os.path.join(doc, "changelog.gz")]).stdout
        self.assertTrue(changelog.startswith(f"torvell ({support.PLACES.version}) "), changelog[:80])
        self.assertEqual(run(["dpkg-parsechangelog", "-l-", "-SVersion"], input=changelog).stdout.strip(),
                         support.PLACES.version)


class DebianPackage(PackageChecks, unittest.TestCase):
    kind, name, architecture, layout = "deb", "torvell", "amd64", support.PREFIX_LAYOUT
    # Linked libraries come through dpkg-shlibdeps; the windowing libraries the framework opens
    # while running must be there too, or the editor cannot open on a bare system.
    needed = ("libc6", "libstdc++6", "libasound2", "libfreetype6", "libx11-6", "libxrandr2")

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


class ArmLv2Package(PackageChecks, unittest.TestCase):
    kind, name, architecture, layout = "arm64-deb", "torvell-lv2", "arm64", support.LV2_LAYOUT
    needed = ("libc6", "libstdc++6", "libgcc-s1")

    def test_depends_name_packages_an_arm_system_has(self):
        # The cross toolchain's library information names its own packages; a 64-bit ARM
        # system has the native ones, and an architecture qualifier is not valid here.
        depends = self.field("Depends")
        self.assertNotIn("-cross", depends)
        self.assertNotIn(":", depends)

    def test_bundle_is_an_aarch64_binary_that_loads_and_processes_under_the_emulator(self):
        support.assert_arm_bundle_loads_and_processes(self, os.path.join(self.extracted, "usr/lib/lv2/torvell.lv2"))


if __name__ == "__main__":
    support.main(unittest)
