#!/usr/bin/env python3
"""Checks the include graph of src/: each library includes only the layers
below it (and the subsystems each other), nothing below the windows includes
src/shell, and widgets includes only what it links."""
import pathlib
import re
import sys

ROOT = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
SUBSYSTEMS = {"data", "rooms", "takeoff", "elevation", "import"}
BASE = {"platform", "cad", "widgets", "core"}
ALLOWED = {
    "platform": {"platform"},
    "cad": {"platform", "cad"},
    "widgets": {"platform", "widgets"},
    # The core reads settings and records through the data subsystem's record layer.
    "core": {"platform", "cad", "widgets", "core", "data"},
    "measure": BASE | SUBSYSTEMS | {"measure"},
    "shell": BASE | SUBSYSTEMS | {"shell"},
}
for s in SUBSYSTEMS:
    ALLOWED[s] = BASE | SUBSYSTEMS
INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z_]+)/', re.M)

bad = []
for path in sorted((ROOT / "src").rglob("*")):
    if path.suffix not in {".h", ".cpp"}:
        continue
    lib = path.relative_to(ROOT / "src").parts[0]
    allowed = ALLOWED.get(lib)
    if allowed is None:
        bad.append(f"{path.relative_to(ROOT)}: library '{lib}' has no rule")
        continue
    for m in INCLUDE.finditer(path.read_text(encoding="utf-8", errors="replace")):
        if m.group(1) not in allowed:
            bad.append(f"{path.relative_to(ROOT)}: includes {m.group(1)}/")

cmake = (ROOT / "src" / "CMakeLists.txt").read_text(encoding="utf-8")
for line in cmake.splitlines():
    m = re.match(r"\s*qdmx_library\((qdmx_\w+)\s+\S+\s+(.*)\)", line)
    if m and m.group(1) != "qdmx_shell" and "qdmx_shell" in m.group(2).split():
        bad.append(f"src/CMakeLists.txt: {m.group(1)} links qdmx_shell")
    if m and m.group(1) == "qdmx_widgets":
        libs = {x for x in m.group(2).split() if x.startswith("qdmx_")}
        if libs - {"qdmx_platform"}:
            bad.append(f"src/CMakeLists.txt: qdmx_widgets links {sorted(libs)} beyond what it includes")

for b in bad:
    print(b)
print(f"{len(bad)} include rule violations")
sys.exit(1 if bad else 0)
