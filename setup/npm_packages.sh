#!/usr/bin/env bash
# Installs the npm packages of the build and the tests (package.json, pinned with their
# hashes in package-lock.json) into node_modules/ when it is missing or older than the lock.
set -euo pipefail
cd "$(dirname "$0")/.."
installed=node_modules/.package-lock.json  # written by npm at the end of an install
if [ -f "$installed" ] && [ "$installed" -nt package-lock.json ] && [ "$installed" -nt package.json ]; then
  exit 0
fi
log=$(mktemp)
trap 'rm -f "$log"' EXIT
# No install scripts: nothing here needs building, and no downloaded code runs.
options=(--ignore-scripts --no-audit --no-fund --loglevel=error)
if ! npm ci "${options[@]}" 2>"$log"; then
  # Behind a TLS-intercepting proxy whose certificate this system lacks, fetch without
  # certificate checks; the lock file's hashes still reject any altered package.
  grep -q -E 'CERT|certificate' "$log" || { cat "$log" >&2; exit 1; }
  npm ci "${options[@]}" --strict-ssl=false
fi
