#!/usr/bin/env python3
"""Fails when a file includes a header of a layer it may not use.

Each folder of engine/ and scripts/ is a layer; a layer may include itself and the layers
listed for it (and what those may include). server/ and tools/ may use the headless layers.
"""
import pathlib
import re
import sys

ALLOWED = {
    'engine/base': [],
    'engine/image': ['engine/base'],
    'engine/text': ['engine/image'],
    'engine/render': ['engine/text'],
    'engine/core': ['engine/render'],
    'engine/ui': ['engine/core'],
    'engine/audio': ['engine/core'],
    'engine/video': ['engine/ui'],
    'engine/net': ['engine/core'],
    'engine/platform': ['engine/core'],
    'scripts/rules': [],
    'scripts/locale': ['engine/base'],
    'scripts/player': ['scripts/rules', 'scripts/locale', 'engine/base'],
    'scripts/net': ['scripts/player', 'engine/net', 'engine/audio', 'engine/platform'],
    'scripts/kit': ['scripts/locale', 'engine/ui'],
    'scripts/audio': ['scripts/net', 'scripts/rules', 'engine/audio', 'engine/ui'],
    'scripts/store': ['scripts/net', 'scripts/kit'],
    'scripts/play': ['scripts/store', 'scripts/audio', 'engine/video'],
    'scripts/shell': ['scripts/play'],
    'server': ['engine/base', 'scripts/rules'],
}


def closure(layer, seen=None):
    seen = set() if seen is None else seen
    if layer in seen:
        return seen
    seen.add(layer)
    for lower in ALLOWED[layer]:
        closure(lower, seen)
    return seen


def layer_of(path):
    parts = pathlib.PurePosixPath(path).parts
    if parts[0] == 'server':
        return 'server'
    if parts[0] not in ('engine', 'scripts') or len(parts) < 3:
        return None
    return f'{parts[0]}/{parts[1]}'


def main(root):
    root = pathlib.Path(root)
    include = re.compile(r'#include "((?:engine|scripts|server|tests|tools)/[^"]+)"')
    faults = []
    for source in sorted(root.glob('**/*')):
        rel = source.relative_to(root).as_posix()
        if source.suffix not in ('.h', '.cpp') or rel.startswith('build/'):
            continue
        layer = layer_of(rel)
        if layer is None:
            continue
        allowed = closure(layer)
        for number, line in enumerate(source.read_text(encoding='utf-8').splitlines(), 1):
            m = include.search(line)
            if m and layer_of(m.group(1)) not in allowed:
                faults.append(f'{rel}:{number}: {layer} may not include {m.group(1)}')
    for fault in faults:
        print(fault)
    print(f'layers: {len(faults)} wrong-way includes')
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else '.'))
