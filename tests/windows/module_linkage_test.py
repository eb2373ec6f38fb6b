#!/usr/bin/env python3
"""Checks what the Windows module shows the loader: exactly the three VST3 entry points, and
imports only from DLLs that every Windows installation has (the compiler's runtime is linked in)."""
import re
import subprocess
import sys

ENTRY_POINTS = {"GetPluginFactory", "InitDll", "ExitDll"}

# System DLLs of every supported Windows version (lower case). The C runtime is msvcrt.dll, which
# ships with Windows; no libstdc++, libgcc or winpthread DLL may appear.
SYSTEM_DLLS = {
    "advapi32.dll", "comdlg32.dll", "dxgi.dll", "gdi32.dll", "imm32.dll", "kernel32.dll",
    "msvcrt.dll", "ole32.dll", "oleaut32.dll", "rpcrt4.dll", "shell32.dll", "shlwapi.dll",
    "user32.dll", "uuid.dll", "version.dll", "wininet.dll", "winmm.dll", "ws2_32.dll",
    "wsock32.dll", "comctl32.dll", "dwmapi.dll", "opengl32.dll", "setupapi.dll", "bcrypt.dll",
}


def main(objdump, module):
    text = subprocess.run([objdump, "-p", module], check=True, capture_output=True, text=True).stdout
    failures = []

    imports = {m.lower() for m in re.findall(r"^\s*DLL Name: (\S+)", text, re.M)}
    strays = sorted(imports - SYSTEM_DLLS)
    if strays:
        failures.append(f"imports DLLs that do not ship with Windows: {strays}")
    if "kernel32.dll" not in imports:
        failures.append(f"import table not found or unexpected ({sorted(imports)})")

    # The export table lists "[ordinal] name" lines after the name-pointer table heading.
    table = text.split("[Ordinal/Name Pointer] Table", 1)
    exports = set(re.findall(r"^\s*\[\s*\d+\]\s+(\S+)\s*$", table[1], re.M)) if len(table) == 2 else set()
    if exports != ENTRY_POINTS:
        failures.append(f"exports {sorted(exports)}, expected exactly {sorted(ENTRY_POINTS)}")

    print(f"imports: {', '.join(sorted(imports))}")
    print(f"exports: {', '.join(sorted(exports))}")
    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
