#!/usr/bin/env python3
"""The committed interface images and the application icon are what tools/artwork paints now:
run it into a fresh folder and compare every file byte for byte with resources/."""
import filecmp
import os
import subprocess
import sys
import tempfile


def main():
    artwork, resources = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as folder:
        painted = {name: os.path.join(folder, name) for name in ("images", "icons")}
        subprocess.run([artwork, painted["images"], painted["icons"]], check=True)
        stale = []
        for name, path in painted.items():
            committed = os.path.join(resources, name)
            committed_files = sorted(f for f in os.listdir(committed) if f.endswith(".png"))
            if sorted(os.listdir(path)) != committed_files:
                stale.append(f"{name}/: painted {sorted(os.listdir(path))}, committed {committed_files}")
                continue
            stale += [f"{name}/{f}" for f in committed_files
                      if not filecmp.cmp(os.path.join(path, f), os.path.join(committed, f), shallow=False)]
    if stale:
        print("FAIL: repaint with `artwork resources/images resources/icons`; out of date:", *stale, sep="\n  ")
        sys.exit(1)
    print("every committed image is what the artwork tool paints")


if __name__ == "__main__":
    main()
