#!/usr/bin/env python3
"""Flags mutable state with static storage in src/: variables at namespace
scope, static data members and function-local statics that are not const.
The state of commands and engines belongs to the command objects or to the
program context (ProgramContext::part); the few deliberate exceptions are
listed in ALLOWED with their reason (and in docs/architecture.md)."""
import pathlib
import re
import sys

ROOT = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()

# (file below src/, variable name): why it stays process-wide.
ALLOWED = {
    ("core/program_context.cpp", "c"): "the program context itself",
    ("core/cmd_manager.cpp", "r"): "the command class registry, filled once at start-up",
    ("core/frm_status.cpp", "w"): "the one progress window of the process",
    ("platform/trace.cpp", "m"): "the trace sink's lock",
    ("platform/trace.cpp", "c"): "the trace capture that tests install",
    ("platform/ui_seam.cpp", "host"): "the UI seam's default host",
    ("platform/ui_seam.cpp", "g_host"): "the UI seam host in force (tests script it)",
    ("platform/paths.cpp", "m"): "lock of the program folder cache",
    ("platform/paths.cpp", "filled"): "the program folder, worked out once",
    ("platform/temp_files.cpp", "t"): "the process's private temporary folder",
    ("platform/single_instance.cpp", "m"): "lock of the held instance locks",
    ("platform/single_instance.cpp", "held"): "the instance locks the process holds",
    ("cad/document/clipboard.cpp", "bytes"): "the element clipboard, shared like the system one",
    ("cad/view/hatch_patterns.cpp", "cache"): "parsed hatch pattern files (immutable once read)",
    ("cad/view/font_map.cpp", "cache"): "font availability answers (immutable once asked)",
}

TOKEN = re.compile(
    r'"(?:\\.|[^"\\])*"|\'(?:\\.|[^\'\\])*\'|[A-Za-z_]\w*|::|->|\d[\w.]*|\S')
RAW_STRING = re.compile(r'R"([^(\s]*)\((?:.|\n)*?\)\1"')


def strip(text):
    text = RAW_STRING.sub('""', text)
    text = re.sub(r"//[^\n]*", "", text)
    text = re.sub(r"/\*.*?\*/", "", text, flags=re.S)
    text = re.sub(r"^\s*#.*?(?<!\\)$", "", text, flags=re.M | re.S)
    return text


def mutable(decl):
    """decl: the tokens of one declaration before its initializer."""
    if "constexpr" in decl:
        return False
    stars = [i for i, t in enumerate(decl) if t in ("*", "&")]
    if stars and "*" in [decl[i] for i in stars]:
        last = max(i for i in stars if decl[i] == "*")
        return not (last + 1 < len(decl) and decl[last + 1] == "const")
    return "const" not in decl


def declared_name(decl):
    names = [t for t in decl if re.match(r"[A-Za-z_]\w*$", t)]
    return names[-1] if names else "?"


SKIP_START = {"using", "typedef", "template", "friend", "static_assert", "namespace", "return",
              "class", "struct", "union", "enum", "public", "private", "protected", "operator",
              "Q_OBJECT", "Q_PROPERTY", "signals", "slots", "emit", "case", "default", "goto",
              "break", "continue", "delete", "throw", "if", "for", "while", "switch", "do", "else"}


def check_statement(stmt, scope, path, found):
    """stmt: tokens of a statement ended by ';' (initializers folded)."""
    if not stmt:
        return
    if scope == "func":
        if stmt[0] not in ("static", "thread_local"):
            return
    elif scope == "class":
        if "static" not in stmt[:3]:
            return
    if stmt[0] in SKIP_START:
        return
    # The declaration part: up to '=' or a brace initializer.
    decl = []
    depth = 0
    for t in stmt:
        if t in ("=", "{") and depth == 0:
            break
        if t == "(":
            if depth == 0 and decl and re.match(r"[A-Za-z_]\w*$", decl[-1]) and "operator" not in decl:
                return  # a function declaration (or a variable with a parenthesised initializer)
            depth += 1
        elif t == ")":
            depth -= 1
        decl.append(t)
    if len(decl) < 2 or "extern" in decl and '"C"' in decl:
        return
    if mutable(decl):
        found.append((path, declared_name(decl), " ".join(stmt)[:100]))


def scan(path, text):
    toks = TOKEN.findall(strip(text))
    found = []
    stack = ["ns"]  # scope kinds: ns, class, func, init
    stmt = []
    i = 0
    while i < len(toks):
        t = toks[i]
        scope = stack[-1]
        if t == "{":
            head = stmt
            if scope in ("init",):
                kind = "init"
            elif head and head[0] == "namespace" or head[:2] == ["extern", '"C"'] or head == ["extern", '"C++"']:
                kind = "ns"
            elif "=" in head:
                kind = "init"
            elif scope == "func":
                # a block, lambda body or brace initializer inside a function
                kind = "init" if head and (head[-1] in ("=", ",", "(", "return") or
                                           re.match(r"[A-Za-z_]\w*$", head[-1]) and "static" in head) else "func"
            elif head and head[0] in ("class", "struct", "union", "enum") and "(" not in head:
                kind = "class"
            elif head and head[0] == "template" and any(x in head for x in ("class", "struct")) and "(" not in head:
                kind = "class"
            elif ")" in head or (head and head[-1] in ("const", "override", "noexcept", "final")):
                kind = "func"
            elif head and re.match(r"[A-Za-z_]\w*$", head[-1]):
                kind = "init"  # a variable with a brace initializer
            else:
                kind = "func"
            stack.append(kind)
            if kind in ("ns", "class", "func"):
                stmt = []
            else:
                stmt.append(t)
        elif t == "}":
            kind = stack.pop() if len(stack) > 1 else "ns"
            if kind == "init":
                stmt.append(t)
            else:
                stmt = []
                if kind == "class":
                    # struct X {...} g; declares a variable too
                    j = i + 1
                    tail = []
                    while j < len(toks) and toks[j] != ";":
                        tail.append(toks[j])
                        j += 1
                    if tail and stack[-1] in ("ns", "func") and re.match(r"[A-Za-z_]\w*$", tail[-1]):
                        found.append((path, tail[-1], "struct ... " + " ".join(tail)))
                    i = j
        elif t == ";" and stack[-1] != "init":
            check_statement(stmt, stack[-1], path, found)
            stmt = []
        elif t == ":" and stack[-1] == "class" and stmt and stmt[-1] in ("public", "private", "protected",
                                                                             "signals", "slots"):
            stmt = []
        else:
            stmt.append(t)
        i += 1
    return found


def main():
    bad = []
    seen = set()
    for path in sorted((ROOT / "src").rglob("*")):
        if path.suffix not in {".h", ".cpp"}:
            continue
        rel = path.relative_to(ROOT / "src").as_posix()
        for _, name, text in scan(rel, path.read_text(encoding="utf-8", errors="replace")):
            if (rel, name) in ALLOWED:
                seen.add((rel, name))
                continue
            bad.append(f"src/{rel}: mutable static state '{name}': {text}")
    for key in sorted(set(ALLOWED) - seen):
        bad.append(f"tests/structure/check_state.py: allowed entry {key} no longer exists")
    for b in bad:
        print(b)
    print(f"{len(bad)} mutable static state findings")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
