#!/usr/bin/python3
"""Makes the game's two fonts from Debian and npm packages (never committed):

  assets/fonts/Nunito[wght].ttf       variable font, weight axis 200..1000, from the static
                                      Nunito 200, 400 and 900 masters (900 at the axis's 1000)
  assets/fonts/NotoSansSC-Black.ttf   Noto Sans CJK SC Black cut to the Chinese and Japanese
                                      characters of locale/strings.csv and the language names

Usage: make_fonts.py NUNITO_PACKAGE_DIR   (the unpacked @expo-google-fonts/nunito package)
Runs with Debian's python3 (python3-fonttools).
"""
import csv
import os
import sys
import tempfile

from fontTools import subset
from fontTools.designspaceLib import AxisDescriptor, DesignSpaceDocument, SourceDescriptor
from fontTools.ttLib import TTFont
from fontTools.varLib import build as build_variable

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TABLE = os.path.join(ROOT, "locale", "strings.csv")
OUT_DIR = os.path.join(ROOT, "assets", "fonts")
NUNITO_OUT = os.path.join(OUT_DIR, "Nunito[wght].ttf")
CJK_OUT = os.path.join(OUT_DIR, "NotoSansSC-Black.ttf")
CJK_SOURCE = "/usr/share/fonts/opentype/noto/NotoSansCJK-Black.ttc"
CJK_FACE = 2  # JP, KR, SC, TC, HK: the Simplified Chinese face
LANGUAGE_NAMES = "简体中文日本語"
MASTERS = [  # (file, design weight, axis location)
    ("200ExtraLight/Nunito_200ExtraLight.ttf", 200),
    ("400Regular/Nunito_400Regular.ttf", 400),
    ("900Black/Nunito_900Black.ttf", 1000),
]


def write_atomically(font, path):
    fd, tmp = tempfile.mkstemp(dir=os.path.dirname(path), suffix=".tmp")
    os.close(fd)
    font.save(tmp)
    os.chmod(tmp, 0o644)
    os.replace(tmp, path)


def make_nunito(package_dir):
    doc = DesignSpaceDocument()
    axis = AxisDescriptor()
    axis.tag, axis.name, axis.minimum, axis.default, axis.maximum = "wght", "Weight", 200, 400, 1000
    doc.addAxis(axis)
    for file_name, location in MASTERS:
        source = SourceDescriptor()
        source.path = os.path.join(package_dir, file_name)
        source.location = {"Weight": location}
        doc.addSource(source)
    font, _, _ = build_variable(doc)
    write_atomically(font, NUNITO_OUT)


def cjk_characters():
    chars = set(LANGUAGE_NAMES)
    with open(TABLE, encoding="utf-8-sig", newline="") as f:
        rows = list(csv.reader(f))
    header = [h.strip() for h in rows[0]]
    columns = [header.index(code) for code in ("zh", "ja") if code in header]
    for row in rows[1:]:
        for i in columns:
            if i < len(row):
                chars.update(row[i])
    # Digits, Latin letters and punctuation that the texts and filled numbers use.
    chars.update(chr(c) for c in range(0x20, 0x7F))
    return sorted(c for c in chars if c not in "\r\n\t")


def make_cjk():
    font = TTFont(CJK_SOURCE, fontNumber=CJK_FACE, lazy=False)
    options = subset.Options()
    options.layout_features = ["*"]
    options.name_IDs = ["*"]
    options.notdef_outline = True
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=[ord(c) for c in cjk_characters()])
    subsetter.subset(font)
    write_atomically(font, CJK_OUT)


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    os.makedirs(OUT_DIR, exist_ok=True)
    make_nunito(sys.argv[1])
    make_cjk()
    print("fonts: wrote %s and %s" % (NUNITO_OUT, CJK_OUT))
    return 0


if __name__ == "__main__":
    sys.exit(main())
