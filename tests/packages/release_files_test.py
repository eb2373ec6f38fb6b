#!/usr/bin/env python3
"""The release files as a whole: the checksums verify, the zip holds what a user copies by hand,
and packaging the same commit again gives the same bytes."""
import filecmp
import os
import shutil
import subprocess
import tempfile
import unittest
import zipfile

import package_support as support
from package_support import run

PACKAGES = ("setup", "zip", "deb", "tarball", "arm64-deb", "arm64-tarball")


class ReleaseFiles(unittest.TestCase):
    def test_checksums_cover_every_package_and_verify(self):
        sums = os.path.join(support.PLACES.dist, "SHA256SUMS")
        listed = [line.split()[1] for line in support.read_bytes(sums).decode().splitlines()]
        self.assertEqual(listed, [os.path.basename(support.PLACES.package(p)) for p in PACKAGES])
        run(["sha256sum", "--check", "--strict", "SHA256SUMS"], cwd=support.PLACES.dist)
        # And a damaged copy fails the check.
        with tempfile.TemporaryDirectory() as folder:
            for name in listed + ["SHA256SUMS"]:
                os.symlink(os.path.join(support.PLACES.dist, name), os.path.join(folder, name))
            os.remove(os.path.join(folder, listed[2]))
            shutil.copy(support.PLACES.package("deb"), os.path.join(folder, listed[2]))
            with open(os.path.join(folder, listed[2]), "ab") as f:
                f.write(b"\0")
            result = subprocess.run(["sha256sum", "--check", "--quiet", "SHA256SUMS"], cwd=folder, capture_output=True, text=True)
            self.assertNotEqual(result.returncode, 0)
            self.assertIn(f"{listed[2]}: FAILED", result.stdout)

    def test_zip_holds_the_bundle_the_programs_and_the_licence_in_one_folder(self):
        top = f"TORVELL-{support.PLACES.version}-windows-x64/"
        expected = {top + p: None for p in ("LICENSE.txt", "README.txt", "torvell-render.exe", "TORVELL.exe",
                                            "TORVELL.vst3/Contents/x86_64-win/TORVELL.vst3")}
        expected[top + "TORVELL.vst3/Contents/x86_64-win/TORVELL.vst3"] = support.PLACES.windows_module
        with zipfile.ZipFile(support.PLACES.package("zip")) as archive:
            files = sorted(i.filename for i in archive.infolist() if not i.is_dir())
            self.assertEqual(files, sorted(expected))
            for name, built in expected.items():
                if built:
                    self.assertTrue(archive.read(name) == support.read_bytes(built), f"{name} is not the built module")
            licence = archive.read(top + "LICENSE.txt").decode()
            self.assertIn("GNU GENERAL PUBLIC LICENSE\r\n                       Version 3", licence)
            self.assertIn(support.PLACES.version, archive.read(top + "README.txt").decode())

    def test_packaging_the_same_commit_again_gives_the_same_bytes(self):
        with tempfile.TemporaryDirectory() as folder:
            again = os.path.join(folder, "dist")
            run([os.path.join(support.PLACES.source, "scripts/package.sh"), again])
            names = sorted(os.listdir(support.PLACES.dist))
            self.assertEqual(sorted(os.listdir(again)), names)
            differing = [n for n in names if not filecmp.cmp(os.path.join(support.PLACES.dist, n), os.path.join(again, n), shallow=False)]
            self.assertEqual(differing, [])


if __name__ == "__main__":
    support.main(unittest)
