#!/usr/bin/env bash
# Makes assets/phrases/ from the npm package budoux when missing or older than the
# installed packages or the converter (setup/npm_packages.sh installs them first).
set -euo pipefail
cd "$(dirname "$0")/.."
installed=node_modules/.package-lock.json
ready=1
for model in assets/phrases/ja.tsv assets/phrases/zh-hans.tsv; do
  if [ ! -f "$model" ] || [ "$installed" -nt "$model" ] || [ setup/make_phrase_models.js -nt "$model" ]; then
    ready=0
  fi
done
[ "$ready" -eq 1 ] && exit 0
node setup/make_phrase_models.js >/dev/null
