#!/usr/bin/env python3
"""Keeps our libraries to the uses that cmake/layers.cmake allows.

Every `#include "<folder>/..."` in a library's sources must name the library itself or one it may
use; a header whose name ends in `_internal.hpp` serves its own library only. ARCHITECTURE.md's
diagram is generated from the same list: `--write` regenerates it, and the check fails while it is
out of date.

  tools/check_layering.py            check includes and ARCHITECTURE.md
  tools/check_layering.py --write    regenerate ARCHITECTURE.md's diagram, then check
  tools/check_layering.py --sources DIR   check the sources under DIR instead of the repository's
"""
import argparse
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
LAYERS_FILE = ROOT / "cmake" / "layers.cmake"
ARCHITECTURE = ROOT / "ARCHITECTURE.md"
BEGIN, END = "<!-- layers:begin -->", "<!-- layers:end -->"
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SOURCE_SUFFIXES = {".cpp", ".hpp", ".h", ".inl"}


class Library:
    def __init__(self, name, folder, uses):
        self.name, self.folder, self.uses = name, folder, uses


def read_layers():
    text = LAYERS_FILE.read_text(encoding="utf-8")
    block = re.search(r"set\(CHALICE_LAYERS(.*?)\n\)", text, re.S)
    if not block:
        sys.exit(f"{LAYERS_FILE}: no CHALICE_LAYERS list")
    libraries = []
    for line in re.findall(r'"([^"]+)"', block.group(1)):
        name, folder, *uses = line.split()
        libraries.append(Library(name, folder, uses))
    names = {lib.name for lib in libraries}
    for lib in libraries:
        for used in lib.uses:
            if used not in names:
                sys.exit(f"{LAYERS_FILE}: {lib.name} uses {used}, which has no line of its own")
    return libraries


def owner(path, libraries):
    """The library whose folder holds PATH (a path relative to the repository), longest folder first."""
    best = None
    for lib in libraries:
        if path == lib.folder or path.startswith(lib.folder + "/"):
            if best is None or len(lib.folder) > len(best.folder):
                best = lib
    return best


def check_includes(source_root, libraries):
    faults = []
    for lib in libraries:
        folder = source_root / lib.folder
        if not folder.is_dir():
            continue
        for file in sorted(folder.rglob("*")):
            if file.suffix not in SOURCE_SUFFIXES or not file.is_file():
                continue
            relative = file.relative_to(source_root).as_posix()
            if owner(relative, libraries) is not lib:
                continue  # a nested library's file is checked as that library's
            for number, line in enumerate(file.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                target = owner(match.group(1), libraries)
                if target is None or target is lib:
                    continue
                if target.name not in lib.uses:
                    faults.append(f"{relative}:{number}: includes {match.group(1)} of {target.name}, "
                                  f"which {lib.name} may not use (cmake/layers.cmake)")
                elif match.group(1).endswith("_internal.hpp"):
                    faults.append(f"{relative}:{number}: includes {match.group(1)}, "
                                  f"which is internal to {target.name}")
    return faults


def direct_uses(lib, by_name):
    """The uses not already reached through another use: the arrows worth drawing."""
    def reach(name, seen):
        for used in by_name[name].uses:
            if used not in seen:
                seen.add(used)
                reach(used, seen)
        return seen

    implied = set()
    for used in lib.uses:
        implied |= reach(used, set())
    return [used for used in lib.uses if used not in implied]


def diagram(libraries):
    by_name = {lib.name: lib for lib in libraries}
    lines = [BEGIN,
             "Generated from `cmake/layers.cmake` by `tools/check_layering.py --write`; the build links these",
             "lists and a test keeps every `#include` to them. The graph leaves out arrows that a path",
             "through other libraries already implies; the table lists every library a library may use.",
             "",
             "```mermaid",
             "graph TD"]
    for lib in libraries:
        for used in direct_uses(lib, by_name):
            lines.append(f"  {lib.name} --> {used}")
    lines += ["```", "", "| library | folder | may use |", "|---|---|---|"]
    for lib in libraries:
        uses = ", ".join(f"`{u}`" for u in lib.uses) or "(third-party libraries only)"
        lines.append(f"| `{lib.name}` | `{lib.folder}/` | {uses} |")
    lines.append(END)
    return "\n".join(lines)


def architecture_with(generated):
    text = ARCHITECTURE.read_text(encoding="utf-8")
    start, end = text.find(BEGIN), text.find(END)
    if start < 0 or end < 0:
        sys.exit(f"{ARCHITECTURE}: no {BEGIN} ... {END} block to generate into")
    return text, text[:start] + generated + text[end + len(END):]


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--write", action="store_true", help="regenerate ARCHITECTURE.md's diagram")
    parser.add_argument("--sources", type=pathlib.Path, help="check the sources under this folder instead")
    args = parser.parse_args()

    libraries = read_layers()
    faults = check_includes(args.sources or ROOT, libraries)
    if args.sources is None:
        current, wanted = architecture_with(diagram(libraries))
        if args.write and current != wanted:
            ARCHITECTURE.write_text(wanted, encoding="utf-8")
        elif current != wanted:
            faults.append("ARCHITECTURE.md: its diagram is not the one cmake/layers.cmake gives; "
                          "run tools/check_layering.py --write")
    for fault in faults:
        print(fault)
    if faults:
        return 1
    print(f"every include follows cmake/layers.cmake ({len(libraries)} libraries)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
