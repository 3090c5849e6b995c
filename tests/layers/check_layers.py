#!/usr/bin/env python3
"""Fails when a file of a library includes a header the library may not see.

The table is the one the configure step writes from the CMake link graph (layers.json in
the build folder): each library with its sources, the headers it offers, its private ones
(src/) and the libraries it links. A library sees its own files and the headers offered by
what it links, directly or through those. The compiler checks the same for what a build
compiles; this checks the sources of every build (the browser's *_web.cpp files on the
desktop) and the programs beside a library's folder (server/main.cpp).

    check_layers.py <repository> <build>/layers.json
"""
import json
import pathlib
import re
import sys

INCLUDE = re.compile(r'#include "((?:engine|scripts|server|tests|tools)/[^"]+)"')


def closure(table, library, seen=None):
    seen = set() if seen is None else seen
    if library not in seen:
        seen.add(library)
        for lower in table[library]['links']:
            closure(table, lower, seen)
    return seen


def visible_headers(table, library):
    entry = table[library]
    own = set(entry['sources'] + entry['headers'] + entry['private'])
    for lower in closure(table, library) - {library}:
        own.update(table[lower]['headers'])
    return own


def owners(table):
    """Each file of a library, and each folder holding the sources of one library alone (for
    the files a build leaves out)."""
    by_file, by_folder = {}, {}
    for name, entry in table.items():
        for path in entry['sources'] + entry['headers'] + entry['private']:
            by_file[path] = name
        for path in entry['sources']:
            folder = str(pathlib.PurePosixPath(path).parent)
            by_folder[folder] = name if by_folder.get(folder, name) == name else None
    return by_file, by_folder


def main(root, table_path):
    root = pathlib.Path(root)
    table = json.loads(pathlib.Path(table_path).read_text(encoding='utf-8'))
    by_file, by_folder = owners(table)
    folders = sorted(set(by_folder) | {str(pathlib.PurePosixPath(p).parent) for p in by_file})
    visible = {name: visible_headers(table, name) for name in table}
    faults = []
    for folder in folders:
        for source in sorted((root / folder).glob('*')):
            rel = source.relative_to(root).as_posix()
            library = by_file.get(rel) or by_folder.get(folder)
            if source.suffix not in ('.h', '.cpp') or library is None:
                continue
            for number, line in enumerate(source.read_text(encoding='utf-8').splitlines(), 1):
                m = INCLUDE.search(line)
                if m and m.group(1) not in visible[library]:
                    faults.append(f'{rel}:{number}: {library} may not include {m.group(1)}')
    for fault in faults:
        print(fault)
    print(f'layers: {len(faults)} wrong-way includes')
    return 1 if faults else 0


if __name__ == '__main__':
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1], sys.argv[2]))
