#!/usr/bin/env bash
# The screens at rest (rest_bench) under a few settings of llvmpipe's worker threads, each
# setting a fresh process (the driver reads LP_NUM_THREADS once). Off-screen unless DISPLAY
# is set.
#   bench/game/shell/rest_bench.sh [build/bench/rest_bench] [settings...]   (default: "" 8 4 2 1)
set -euo pipefail
bench=${1:-build/bench/rest_bench}
shift || true
settings=("$@")
[ ${#settings[@]} -gt 0 ] || settings=("" 8 4 2 1)
for threads in "${settings[@]}"; do
  echo "LP_NUM_THREADS=${threads:-default}"
  if [ -n "$threads" ]; then export LP_NUM_THREADS=$threads; else unset LP_NUM_THREADS; fi
  "$bench" --benchmark_format=console 2>/dev/null | grep '^BM_' | sed 's|/iterations:1/manual_time||'
done
