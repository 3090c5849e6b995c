#!/usr/bin/env bash
# Bakes every packaged texture: draws the SVG sources, renders them with librsvg, then
# runs the art tools over the sources they read.
#   art/bake_assets.sh TOOLS_DIR SCRATCH_DIR      (from the project root)
set -euo pipefail
# The GL driver keeps a few allocations past exit; a sanitized tool must not fail on them.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
tools=$1
scratch=$2
python3 -B art/draw_art.py "$scratch"
while read -r svg png width height; do
  [ -n "$svg" ] || continue
  mkdir -p "$(dirname "$png")"
  rsvg-convert -w "$width" -h "$height" "$scratch/$svg" -o "$png.partial"
  mv "$png.partial" "$png"
done < "$scratch/renders.txt"
mkdir -p assets/ui
cp "$scratch/ice_flower.svg" "$scratch/ice_flower_blue.svg" assets/ui/
for tool in bake_cats bake_fish bake_ice bake_rainbow bake_avatar slice_map_ui bake_paw_glow \
            matte_intro_frame matte_topbar prep_step_tray bake_backing gen_cookie_art; do
  "$tools/$tool" > /dev/null
done
