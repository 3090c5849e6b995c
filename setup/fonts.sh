#!/usr/bin/env bash
# Makes assets/fonts/ from packages when missing or older than the translation table.
set -euo pipefail
cd "$(dirname "$0")/.."
NUNITO_PACKAGE="@expo-google-fonts/nunito@0.4.2"
# The tarball is pinned by its hash, so its content is checked whatever the transport.
NUNITO_SHA512="1KCWphw/I2ugqfs9iRHUCkPTnomNgGPtF4AvqVquoEKxr0EL+mcLNLgeixsslbaSFevRR6/KJAE3sc8g0VaY0Q=="
out_latin="assets/fonts/Nunito[wght].ttf"
out_cjk="assets/fonts/NotoSansSC-Black.ttf"
if [ -f "$out_latin" ] && [ -f "$out_cjk" ] && [ "$out_cjk" -nt locale/strings.csv ] && [ "$out_latin" -nt setup/make_fonts.py ]; then
  exit 0
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
if ! npm pack --loglevel=error "$NUNITO_PACKAGE" >/dev/null 2>npm.log; then
  # Behind a TLS-intercepting proxy whose certificate this system lacks, fetch without
  # certificate checks; the pinned hash below still rejects any altered tarball.
  grep -q -E 'CERT|certificate' npm.log || { cat npm.log >&2; exit 1; }
  npm pack --loglevel=error --strict-ssl=false "$NUNITO_PACKAGE" >/dev/null
fi
tarball=$(ls ./*.tgz)
actual=$(openssl dgst -sha512 -binary "$tarball" | base64 -w0)
if [ "$actual" != "$NUNITO_SHA512" ]; then
  echo "fonts: $NUNITO_PACKAGE does not match its pinned hash" >&2
  exit 1
fi
tar xzf "$tarball"
cd - >/dev/null
/usr/bin/python3 setup/make_fonts.py "$work/package"
