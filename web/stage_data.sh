#!/usr/bin/env bash
# Lays out the packaged data of the web build in one folder, as the game finds it at run time:
#   web/stage_data.sh STAGE_DIR      (from the project root, after the desktop build baked assets/)
# - assets/ without the music (the page serves it: the game fetches it from --asset-base=),
#   without the art tools' sources (names starting with "_") and the manifest;
# - every SVG baked to PNG beside it (NAME.svg.png) by the desktop's librsvg at the size the
#   desktop renders it, the document's own: the browser build has no librsvg;
# - locale/strings.csv and the shaders the game loads;
# - the system fonts the game asks for by family (web/system_fonts.txt), with their table.
set -euo pipefail
stage=$1
rm -rf "$stage"
mkdir -p "$stage"

while IFS= read -r -d '' file; do
  mkdir -p "$stage/$(dirname "$file")"
  case $file in
    *.svg) rsvg-convert "$file" -o "$stage/$file.png" ;;
    *) cp "$file" "$stage/$file" ;;
  esac
done < <(find assets -type f ! -path 'assets/music/*' ! -name '_*' ! -name manifest.txt -print0)

mkdir -p "$stage/locale" "$stage/scripts/play"
cp locale/strings.csv "$stage/locale/"
cp scripts/play/*.glsl "$stage/scripts/play/"

mkdir -p "$stage/system_fonts"
while IFS=$'\t' read -r family file index; do
  case $family in '' | '#'*) continue ;; esac
  cp "$file" "$stage/system_fonts/"
  printf '%s\t%s\t%s\n' "$family" "$(basename "$file")" "${index:-0}" >>"$stage/system_fonts/families.txt"
done <web/system_fonts.txt
