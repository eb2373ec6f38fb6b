#!/usr/bin/env python3
"""Validates the built torvell.lv2's Turtle files with sord_validate (Debian's sordi) against the
LV2 schemas that Debian's lv2-dev installs: every term must be defined and used in its domain.
sord_validate exits 0 whatever it finds, so its count of errors decides."""
import glob
import os
import re
import subprocess
import sys

SCHEMAS = "/usr/lib/lv2"


def main():
    bundle = os.path.abspath(sys.argv[1])
    schemas = sorted(glob.glob(os.path.join(SCHEMAS, "*.lv2", "*.ttl")))
    ours = sorted(glob.glob(os.path.join(bundle, "*.ttl")))
    if not schemas:
        sys.exit(f"FAIL: no LV2 schemas under {SCHEMAS} (the setup script installs lv2-dev)")
    if len(ours) < 2:
        sys.exit(f"FAIL: {bundle} lacks its manifest.ttl and torvell.ttl")
    result = subprocess.run(["sord_validate", *schemas, *ours], capture_output=True, text=True)
    report = result.stdout + result.stderr
    found = re.search(r"Found (\d+) errors", report)
    if result.returncode != 0 or found is None or int(found.group(1)) != 0 or "error:" in report:
        sys.exit("FAIL: sord_validate reports:\n" + report)
    print(f"sord_validate: {len(ours)} bundle files valid against {len(schemas)} schema files")


if __name__ == "__main__":
    main()
