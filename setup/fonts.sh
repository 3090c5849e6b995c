#!/usr/bin/env bash
# Makes assets/fonts/ from packages when missing or older than the translation table.
set -euo pipefail
cd "$(dirname "$0")/.."
NUNITO_PACKAGE="@expo-google-fonts/nunito@0.4.2"
out_latin="assets/fonts/Nunito[wght].ttf"
out_cjk="assets/fonts/NotoSansSC-Black.ttf"
if [ -f "$out_latin" ] && [ -f "$out_cjk" ] && [ "$out_cjk" -nt locale/strings.csv ] && [ "$out_latin" -nt setup/make_fonts.py ]; then
  exit 0
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && npm pack --silent "$NUNITO_PACKAGE" >/dev/null && tar xzf ./*.tgz)
/usr/bin/python3 setup/make_fonts.py "$work/package"
