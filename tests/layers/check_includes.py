#!/usr/bin/env python3
"""Holds the tree to its layers: every #include in the program's own
sources points down a layer or stays in its own room, and the two front
doors, the screens and the command line, do not reach into each other.

    check_includes.py --source DIR
    check_includes.py --source DIR --plant FILE=HEADER [--plant ...]

Prints each include against the layers as file:line, and exits 1 when there
is one. With --plant, each FILE is read as if it also included HEADER, and
the check passes only when it reports every planted include and nothing
else: the proof that it still sees an include that runs the wrong way.
"""
import argparse
import os
import re
import sys

# Each room and the rooms its files may include besides its own. A file's
# room is the longest that names a folder above it, so the PC and terminal
# backends are rooms of their own, apart from each other and from the
# emulated screen that both stand on.
MAY_USE = {
    "base": set(),
    "console": {"base"},
    "console/pc": {"console", "base"},
    "console/terminal": {"console", "base"},
    "ports": {"base"},
    "kit": {"console", "base"},
    "screens": {"kit", "ports", "console", "base"},
    "commandline": {"kit", "ports", "console", "base"},
    # The entries start the programs and choose the platform: every room.
    "main": {"screens", "commandline", "kit", "ports", "console/pc", "console/terminal", "console", "base"},
}

SOURCE_SUFFIXES = (".cpp", ".h", ".S", ".asm", ".inc")
# Quoted and angled alike: the root is on every build's include path, so
# <commandline/usage.h> reaches the room as surely as "commandline/usage.h".
INCLUDE = re.compile(r'^\s*#\s*include\s+(?:"([^"]+)"|<([^>]+)>)')


def room_of(path):
    """The room of a path relative to the source root, or None."""
    best = None
    for room in MAY_USE:
        if (path == room or path.startswith(room + "/")) and (best is None or len(room) > len(best)):
            best = room
    return best


def resolve(source, including_dir, name):
    """What an include names, relative to the source root: the including
    file's own folder first, as the compilers look, then the root."""
    beside = os.path.normpath(os.path.join(including_dir, name))
    if os.path.exists(os.path.join(source, beside)):
        return beside
    return os.path.normpath(name)


def sources(source):
    """Every source file of the rooms, relative to the root, with its room."""
    for room in sorted(MAY_USE):
        for folder, _, files in os.walk(os.path.join(source, room)):
            for name in sorted(files):
                path = os.path.relpath(os.path.join(folder, name), source)
                if name.endswith(SOURCE_SUFFIXES) and room_of(path) == room:
                    yield path, room


def spelled(header):
    """A planted header as an include line spells it: quoted unless angled."""
    return header if header.startswith(('"', "<")) else f'"{header}"'


def includes_of(source, path, planted):
    """Each include of a file, as (line number, name), and then the planted
    ones, read through the same pattern as if they were the file's last lines."""
    with open(os.path.join(source, path), encoding="latin-1") as text:
        lines = [(number, line) for number, line in enumerate(text, 1)]
    lines += [("planted", "#include " + spelled(header)) for header in planted.get(path, [])]
    for number, line in lines:
        match = INCLUDE.match(line)
        if match:
            yield number, match.group(1) or match.group(2)


def breaches(source, planted):
    found = []
    for path, room in sources(source):
        for number, header in includes_of(source, path, planted):
            reached = room_of(resolve(source, os.path.dirname(path), header))
            if reached is not None and reached != room and reached not in MAY_USE[room]:
                found.append((path, number, header, f"{path}:{number}: {room}/ includes {header} ({reached}/)"))
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--source", required=True)
    parser.add_argument("--plant", action="append", default=[], metavar="FILE=HEADER")
    args = parser.parse_args()
    missing = [room for room in MAY_USE if not os.path.isdir(os.path.join(args.source, room))]
    if missing:
        print("check_includes: no room " + ", ".join(missing) + " under " + args.source)
        return 1
    planted = {}
    for plant in args.plant:
        path, _, header = plant.partition("=")
        if not os.path.isfile(os.path.join(args.source, path)) or not header:
            print(f"check_includes: cannot plant {plant}: FILE must be a source file, HEADER not empty")
            return 1
        planted.setdefault(path, []).append(header)
    found = breaches(args.source, planted)
    for *_, line in found:
        print(line)
    if planted:
        seen = {(path, header) for path, number, header, _ in found if number == "planted"}
        unseen = [f"{path}={header}" for path, headers in planted.items() for header in headers
                  if (path, spelled(header)[1:-1]) not in seen]
        others = [line for _, number, _, line in found if number != "planted"]
        if unseen or others:
            for plant in unseen:
                print(f"check_includes: the planted include {plant} went unnoticed")
            return 1
        print(f"check_includes: each of the {len(args.plant)} planted includes was reported")
        return 0
    if found:
        allowed = "; ".join(f"{room}/ may use {', '.join(sorted(MAY_USE[room])) or 'no other room'}"
                            for room in MAY_USE)
        print(f"check_includes: {len(found)} include(s) against the layers ({allowed})")
        return 1
    print("check_includes: every include runs down a layer or stays in its room")
    return 0


if __name__ == "__main__":
    sys.exit(main())
