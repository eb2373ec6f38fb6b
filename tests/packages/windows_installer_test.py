#!/usr/bin/env python3
"""The Windows setup program under wine, in a prefix made for this run: a silent install puts the
bundle where 64-bit hosts look and registers the uninstaller in the 64-bit registry; the installed
module passes the Windows host test and the installed render tool renders like the build;
installing again keeps one entry; a silent uninstall leaves no file, folder or key behind but the
uninstaller's own running copy in the temporary folder, which Windows deletes later."""
import os
import re
import subprocess
import tempfile
import time
import unittest

import package_support as support
from package_support import run

WINE = "/usr/lib/wine/wine64"
WINESERVER = "/usr/lib/wine/wineserver64"
UNINSTALL = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall"


class WindowsInstaller(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)
        self.prefix = os.path.join(self.folder.name, "wine")
        self.env = dict(os.environ, WINEPREFIX=self.prefix, WINEDEBUG="-all",
                        WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe=")
        self.env.pop("TORVELL_MODULE_UNDER_TEST", None)
        started = time.monotonic()
        self.wine("wineboot", "--init")
        print(f"wine prefix made in {time.monotonic() - started:.1f} s")
        # The prefix's wine server goes with the prefix.
        self.addCleanup(subprocess.run, [WINESERVER, "-k"], env=self.env, capture_output=True)

    def wine(self, *command):
        """Runs a Windows program and waits until every process it started has ended."""
        result = run([WINE, *command], env=self.env)
        run([WINESERVER, "-w"], env=self.env)
        return result

    def quiet(self, command, **variables):
        """A command whose failure is an answer, not an error."""
        return subprocess.run(command, capture_output=True, text=True, env=dict(self.env, **variables))

    def unix_path(self, windows_path):
        return os.path.realpath(run([WINE, "winepath", "-u", windows_path], env=self.env).stdout.strip())

    def expand(self, variable):
        return run([WINE, "cmd", "/c", f"echo %{variable}%"], env=self.env).stdout.strip()

    def registry(self, key, view):
        """The values of a key in one registry view as {name: (type, data)}, or None if it is absent."""
        result = self.quiet([WINE, "reg", "query", key, f"/reg:{view}"])
        if result.returncode != 0:
            return None
        found = (re.match(r"^    (\S+)    (REG_\w+)    (.*)$", line) for line in result.stdout.splitlines())
        return {m.group(1): (m.group(2), m.group(3).rstrip("\r")) for m in found if m}

    def drive_c(self):
        return support.tree(os.path.join(self.prefix, "drive_c"))

    def registry_text(self):
        text = ""
        for name in ("system.reg", "user.reg"):
            text += support.read_bytes(os.path.join(self.prefix, name)).decode("utf-8", "replace")
        return text.lower()

    def test_silent_install_register_load_render_reinstall_and_uninstall(self):
        setup = support.PLACES.package("setup")
        # The program asks Windows for administrator rights before it starts, and shows the
        # application icon.
        self.assertIn(b'level="requireAdministrator"', support.read_bytes(setup))
        self.assertIn(support.read_bytes(os.path.join(support.PLACES.source, "resources/icons/torvell.png")),
                      support.read_bytes(setup))
        before = self.drive_c()
        self.assertNotIn("torvell", self.registry_text())
        self.wine(setup, "/S")

        # The bundle, found through the 64-bit Common Files that wine itself reports.
        common = self.expand("CommonProgramW6432")
        self.assertEqual(common, r"C:\Program Files\Common Files")
        module = common + r"\VST3\TORVELL.vst3\Contents\x86_64-win\TORVELL.vst3"
        installed = self.unix_path(module)
        self.assertEqual(installed, os.path.join(os.path.realpath(self.prefix),
                                                 "drive_c/Program Files/Common Files/VST3/TORVELL.vst3/Contents/x86_64-win/TORVELL.vst3"))
        self.assertTrue(support.read_bytes(installed) == support.read_bytes(support.PLACES.windows_module))
        self.assertFalse([p for p in self.drive_c() if "(x86)" in p and "torvell" in p.lower()])

        # The entry in Apps & features, in the 64-bit view only.
        location = self.expand("ProgramW6432") + r"\Oskaro\TORVELL"
        entry = self.registry(UNINSTALL + r"\TORVELL", 64)
        programs = self.unix_path(location)
        installed_kb = sum(os.path.getsize(os.path.join(top, f)) for top, _, files in os.walk(programs) for f in files) // 1024
        installed_kb += os.path.getsize(installed) // 1024
        self.assertEqual({k: entry[k] for k in ("DisplayName", "DisplayVersion", "Publisher", "UninstallString",
                                                 "InstallLocation", "NoModify", "NoRepair")}, {
            "DisplayName": ("REG_SZ", "TORVELL"),
            "DisplayVersion": ("REG_SZ", support.PLACES.version),
            "Publisher": ("REG_SZ", "Oskaro"),
            "UninstallString": ("REG_SZ", f'"{location}\\uninstall.exe"'),
            "InstallLocation": ("REG_SZ", location),
            "NoModify": ("REG_DWORD", "0x1"),
            "NoRepair": ("REG_DWORD", "0x1"),
        })
        self.assertEqual(entry["EstimatedSize"][0], "REG_DWORD")
        # Estimated before the uninstaller is written: within its size of what is on disk.
        self.assertLess(abs(int(entry["EstimatedSize"][1], 16) - installed_kb), 512, installed_kb)
        self.assertIsNone(self.registry(UNINSTALL + r"\TORVELL", 32))
        programs_expected = ["LICENSE.txt", "README.txt", "TORVELL.exe", "torvell-render.exe", "uninstall.exe"]
        shortcut = self.unix_path(self.expand("ProgramData") + r"\Microsoft\Windows\Start Menu\Programs\TORVELL.lnk")
        self.assertTrue(os.path.isfile(shortcut), "no Start menu entry for the Standalone")
        self.assertEqual(sorted(os.listdir(programs)), sorted(programs_expected))

        # The installed module passes the host test from where it was installed; a module that
        # is not there fails it, so the test really loads the one it is given.
        host_test = [support.PLACES.windows_host_test, "--gtest_filter=Vst3Host.*:VersionResource.*"]
        run([WINE, *host_test], env=dict(self.env, TORVELL_MODULE_UNDER_TEST=module))
        missing = self.quiet([WINE, *host_test], TORVELL_MODULE_UNDER_TEST=common + r"\VST3\Nothing.vst3")
        self.assertNotEqual(missing.returncode, 0)

        # The installed render tool finds the installed bundle and renders the demo like the build.
        render = location + r"\torvell-render.exe"
        self.assertIn(f"(default {module})", run([WINE, render, "--help"], env=self.env).stdout)
        out = os.path.join(self.folder.name, "out")
        under_wine = dict(runner=(WINE,), env=self.env, folder_prefix="Z:")
        demo = support.render_demo(render, os.path.join(out, "installed"), **under_wine)
        built = support.render_demo(support.PLACES.windows_render, os.path.join(out, "built"), **under_wine)
        self.assertTrue(demo == built, "the installed module renders the demo differently from the built one")

        # Installing over it upgrades in place: a file an earlier copy left in the bundle goes, the
        # module is there again, and there is still one entry.
        stale = os.path.join(os.path.dirname(os.path.dirname(installed)), "left-by-an-earlier-copy.txt")
        with open(stale, "w") as f:
            f.write("stale")
        self.wine(setup, "/S")
        self.assertFalse(os.path.exists(stale))
        self.assertTrue(support.read_bytes(installed) == support.read_bytes(support.PLACES.windows_module))
        everything = self.quiet([WINE, "reg", "query", UNINSTALL, "/s", "/reg:64"]).stdout
        self.assertEqual(len(re.findall(r"DisplayName    REG_SZ    TORVELL\r?$", everything, re.M)), 1)

        # A silent uninstall leaves nothing of it. The uninstaller runs from a copy of itself in
        # the user's temporary folder (~nsuN.tmp), which it cannot delete while it runs and leaves
        # for Windows to delete: that copy is the one thing allowed to stay.
        self.wine(location + r"\uninstall.exe", "/S")
        after = self.drive_c()
        left = sorted(set(after) - set(before))
        self.assertEqual([p for p in left if not re.match(r"^users/[^/]+/Temp/~nsu\d+\.tmp/(Un\.exe)?$", p)], [])
        self.assertEqual(sorted(set(before) - set(after)), [])
        self.assertNotIn("torvell", self.registry_text())
        self.assertIsNone(self.registry(UNINSTALL + r"\TORVELL", 64))


if __name__ == "__main__":
    support.main(unittest)
