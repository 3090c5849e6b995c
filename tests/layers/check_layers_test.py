#!/usr/bin/env python3
"""check_layers.py over a small tree and table: which includes it lets through."""
import contextlib
import io
import json
import pathlib
import sys
import tempfile
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).parent))
import check_layers  # noqa: E402

# low <- mid <- top; side links low only and shares its folder with tool; prices alone.
TABLE = {
    'low': {'sources': ['engine/low/src/low.cpp'], 'headers': ['engine/low/low.h'],
            'private': ['engine/low/src/detail.h'], 'links': []},
    'mid': {'sources': ['engine/mid/src/mid.cpp'], 'headers': ['engine/mid/mid.h'], 'private': [], 'links': ['low']},
    'top': {'sources': ['scripts/top/top.cpp'], 'headers': ['scripts/top/top.h'], 'private': [], 'links': ['mid']},
    'prices': {'sources': [], 'headers': ['scripts/top/prices.h'], 'private': [], 'links': []},
    'side': {'sources': ['tools/side.cpp'], 'headers': ['tools/side.h'], 'private': [], 'links': ['low', 'prices']},
    'tool': {'sources': ['tools/tool.cpp'], 'headers': ['tools/tool.h'], 'private': [], 'links': ['top']},
}


class CheckLayersTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.root = pathlib.Path(self.dir.name)
        for entry in TABLE.values():
            for path in entry['sources'] + entry['headers'] + entry['private']:
                self.write(path)
        (self.root / 'layers.json').write_text(json.dumps(TABLE))

    def tearDown(self):
        self.dir.cleanup()

    def write(self, path, *includes):
        file = self.root / path
        file.parent.mkdir(parents=True, exist_ok=True)
        file.write_text(''.join(f'#include "{header}"\n' for header in includes))

    def faults(self):
        out = io.StringIO()
        with contextlib.redirect_stdout(out):
            code = check_layers.main(self.root, self.root / 'layers.json')
        lines = out.getvalue().splitlines()
        self.assertEqual(code != 0, len(lines) > 1)
        return lines[:-1]

    def test_allowed_includes_pass(self):
        cases = [
            ('engine/low/src/low.cpp', 'engine/low/src/detail.h'),   # its own src/
            ('engine/mid/mid.h', 'engine/low/low.h'),                # what it links
            ('scripts/top/top.cpp', 'engine/low/low.h'),          # through what it links
            ('tools/side.cpp', 'scripts/top/prices.h'),        # one header of a folder
            ('engine/low/src/low_web.cpp', 'engine/low/src/detail.h'),  # a source another build compiles
        ]
        for source, header in cases:
            with self.subTest(source=source, header=header):
                self.write(source, header)
                self.assertEqual(self.faults(), [])
                self.write(source)

    def test_wrong_includes_fail(self):
        cases = [
            ('engine/mid/src/mid.cpp', 'engine/low/src/detail.h', 'mid'),    # another library's src/
            ('engine/low/low.h', 'engine/mid/mid.h', 'low'),                 # upward
            ('tools/side.cpp', 'scripts/top/top.h', 'side'),           # beside the one header it sees
            ('engine/low/src/low_web.cpp', 'engine/mid/mid.h', 'low'),       # in a source another build compiles
            ('scripts/top/top.cpp', 'tests/support/fixture.h', 'top'),  # the tests' fixtures
        ]
        for source, header, library in cases:
            with self.subTest(source=source, header=header):
                self.write(source, header)
                self.assertEqual(self.faults(), [f'{source}:1: {library} may not include {header}'])
                self.write(source)

    def test_a_folder_of_two_libraries_leaves_its_other_files_to_the_compiler(self):
        self.write('tools/program.cpp', 'scripts/top/top.h')
        self.assertEqual(self.faults(), [])


if __name__ == '__main__':
    unittest.main()
