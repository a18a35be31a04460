#!/usr/bin/env python3
"""Lists the message boxes of src/ that carry a title of their own (the third
argument of MsgBox) and compares the list with msgbox_titles.txt. Every
other box shows the program's name ("QDMX31", "QDMX32") as its title, so a
box that gains or loses a title of its own is a visible change: the list
says which on purpose.

    check_msgbox_titles.py ROOT          compare
    check_msgbox_titles.py ROOT --write  rewrite the list"""
import collections
import pathlib
import re
import sys

ROOT = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
LIST = pathlib.Path(__file__).with_name("msgbox_titles.txt")
CALL = re.compile(r"(?<![\w:.>])MsgBox\(")


def arguments(text, start):
    """The top-level arguments of the call whose '(' is at start, and its end."""
    args, cur, depth, i = [], [], 0, start + 1
    while i < len(text):
        c = text[i]
        if c in "\"'":
            j = i + 1
            while j < len(text) and text[j] != c:
                j += 2 if text[j] == "\\" else 1
            cur.append(text[i:j + 1])
            i = j + 1
            continue
        if c in "([{":
            depth += 1
        elif c in ")]}":
            if depth == 0:
                args.append("".join(cur).strip())
                return args, i
            depth -= 1
        elif c == "," and depth == 0:
            args.append("".join(cur).strip())
            cur = []
            i += 1
            continue
        cur.append(c)
        i += 1
    return args, i


def titled_boxes():
    rows = []
    for path in sorted((ROOT / "src").rglob("*.cpp")):
        text = path.read_text(encoding="utf-8", errors="replace")
        for m in CALL.finditer(text):
            line = text.count("\n", 0, m.start()) + 1
            if text[max(0, m.start() - 4):m.start()] == "int ":
                continue  # the definition
            args, _ = arguments(text, m.end() - 1)
            if len(args) >= 3 and args[2]:
                title = " ".join(args[2].split())
                rows.append(f"{path.relative_to(ROOT).as_posix()}: {title}")
    return rows


rows = titled_boxes()
if "--write" in sys.argv:
    head = "# Message boxes with a title of their own, by file (check_msgbox_titles.py).\n"
    LIST.write_text(head + "".join(r + "\n" for r in rows), encoding="utf-8")
    print(f"{len(rows)} titled message boxes written")
    sys.exit(0)
expected = [l for l in LIST.read_text(encoding="utf-8").splitlines() if l and not l.startswith("#")]
# Compared as multisets: moving a box within its file is no change.
have, want = collections.Counter(rows), collections.Counter(expected)
missing = sorted((want - have).elements())
extra = sorted((have - want).elements())
for r in missing:
    print("no longer titled (or gone):", r)
for r in extra:
    print("newly titled:", r)
print(f"{len(rows)} titled message boxes, {len(missing) + len(extra)} differences from {LIST.name}")
if missing or extra:
    print(f"(a title given or dropped on purpose: run {pathlib.Path(__file__).name} ROOT --write)")
sys.exit(1 if missing or extra else 0)
