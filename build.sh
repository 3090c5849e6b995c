#!/usr/bin/env bash
# One entry point for a new machine: installs what is missing, builds, then runs.
#   ./build.sh run [ARGS]  build and play the game as players get it (build/cats, the feature
#                     "release": no developer controls) against a local game server (unless
#                     one answers); ARGS go to the game
#   ./build.sh run --developer [ARGS]  the same with a developer build (build/dev/cats): the
#                     play screen's test panel, the sign-in popup's server panel, the map's
#                     recent updates
#   ./build.sh test   check the sources' layout (clang-format), build, then run every test
#                     (sanitized build in build/asan, a developer build), then the server's
#                     tests under ThreadSanitizer (build/tsan), the web build's tests in
#                     headless chromium (build/web), each fuzz target and each benchmark briefly
#   ./build.sh bench  build, then run every benchmark under build/bench and print its figures
#   ./build.sh web [--developer]  build the game for the browser (build/web/release, the
#                     features "web" and "release"; --developer: build/web/dev, "web" alone),
#                     its C libraries for wasm first (once, build/web/deps), and serve it
#                     beside a local game server on one origin; prints the address to open
#   ./build.sh fuzz   build the libFuzzer targets (build/fuzz, clang) and run each for
#                     FUZZ_SECONDS (60); the test command runs each for FUZZ_SMOKE_SECONDS (5)
# Sourced (tests/build), it only defines its functions.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config
  libsdl2-dev libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri
  libfreetype-dev libharfbuzz-dev libfontconfig-dev libunibreak-dev libpng-dev librsvg2-dev librsvg2-bin
  libcurl4-openssl-dev ca-certificates libvorbis-dev libtheora-dev libogg-dev
  nlohmann-json3-dev libsqlite3-dev libsodium-dev libcpp-httplib-dev libssl-dev
  libgtest-dev libgmock-dev libbenchmark-dev openssl
  libx11-dev xvfb
  clang libclang-rt-14-dev clang-format
  python3 python3-fonttools nodejs npm
  vorbis-tools
  fonts-noto-core fonts-noto-cjk fonts-noto-cjk-extra fonts-noto-color-emoji
  fonts-inter-variable
  emscripten chromium dpkg-dev autotools-dev autoconf automake libtool
)

# A package counts as present when dpkg has it, or, for these, when its command is on PATH
# (a Node.js from elsewhere ships its own npm, and Debian's npm would conflict with it).
declare -A PROVIDES_COMMAND=([nodejs]=node [npm]=npm)

install_missing() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' && continue
    [ -n "${PROVIDES_COMMAND[$p]:-}" ] && command -v "${PROVIDES_COMMAND[$p]}" >/dev/null && continue
    missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo=sudo
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

jobs=$(nproc)

# The web build's C libraries come from Debian's source packages: apt needs a deb-src entry
# for the mirror it installs from.
ensure_deb_src() {
  apt-get source --print-uris zlib >/dev/null 2>&1 && return 0
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo=sudo
  echo "Adding Debian's source packages to apt (/etc/apt/sources.list.d/debian-src.*)"
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
      $sudo tee /etc/apt/sources.list.d/debian-src.sources >/dev/null
  else  # the one-line form of older installs
    sed -n 's/^deb /deb-src /p' /etc/apt/sources.list | $sudo tee /etc/apt/sources.list.d/debian-src.list >/dev/null
  fi
  $sudo apt-get update -qq
}

# The feature tags of each build (GAME_FEATURES): the players' build in build/ carries
# "release"; the developer builds (build/dev, the tests' build/asan) carry none.
PLAYER_FEATURES=release

# build/: the game as players get it, the server, the tools and the benchmarks.
build_release() {
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTS=OFF -DGAME_FEATURES="$PLAYER_FEATURES" >/dev/null
  cmake --build build -j "$jobs"
}

# build/dev/cats: the game with its developer controls.
build_developer() {
  cmake -S . -B build/dev -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTS=OFF -DBUILD_BENCH=OFF -DGAME_FEATURES= >/dev/null
  cmake --build build/dev -j "$jobs" --target cats
}

build_tests() {
  cmake -S . -B build/asan -DCMAKE_BUILD_TYPE=Debug -DSANITIZE=ON -DBUILD_BENCH=OFF -DGAME_FEATURES= >/dev/null
  cmake --build build/asan -j "$jobs"
}

# build/web/TYPE/site: the web build, release (the players' features and "web") or dev ("web"
# alone: the developer controls and the test hooks of the browser tests).
build_web() {
  local type=$1 features=web deps=$PWD/build/web/deps
  [ "$type" = release ] && features="web;$PLAYER_FEATURES"
  ensure_deb_src
  export NODE_PATH=/usr/share/nodejs  # emcc's JavaScript tools need Debian's acorn
  web/build_deps.sh "$deps"
  PKG_CONFIG_LIBDIR="$deps/lib/pkgconfig:$deps/share/pkgconfig" emcmake cmake -S . -B "build/web/$type" \
    -DCMAKE_BUILD_TYPE=Release -DGAME_FEATURES="$features" -DBUILD_TESTS=OFF -DBUILD_BENCH=OFF \
    -DCMAKE_FIND_ROOT_PATH="$deps" -DCMAKE_PREFIX_PATH="$deps" >/dev/null
  PKG_CONFIG_LIBDIR="$deps/lib/pkgconfig:$deps/share/pkgconfig" cmake --build "build/web/$type" -j "$jobs"
}

# serve_web TYPE: the page's files and, on the same origin, a local game server with test
# payments (its checkout pages name the page's origin), until Ctrl+C.
WEB_PORT=${WEB_PORT:-8080}
serve_web() {
  local type=$1 data="${PLIMM_USER_DATA:-${XDG_DATA_HOME:-$HOME/.local/share}/plimm}"
  mkdir -p "$data"
  if ! port_answers; then
    build/server/game_server --port="$DEV_PORT" --db="$data/game.db" --test-payments \
      --public-url="http://127.0.0.1:$WEB_PORT" >>"$data/server.log" 2>&1 &
    server_pid=$!
    trap 'if [ -n "${server_pid:-}" ]; then kill "$server_pid" 2>/dev/null || true; fi' EXIT
  fi
  node web/serve.mjs "build/web/$type/site" --port="$WEB_PORT" --api="http://127.0.0.1:$DEV_PORT"
}

# The browser tests (tests/web, node's test runner) play build/web/dev (its test hooks) in
# headless chromium against the real game server of build/; the pictures beside the desktop
# players' build's come from the players' web build, build/web/release.
test_web() {
  build_web dev
  build_web release
  WEB_SITE="$PWD/build/web/dev/site" WEB_RELEASE_SITE="$PWD/build/web/release/site" node --test tests/web/
}

# The web build's figures (bench/web/web_bench.mjs) beside the desktop's, in build/bench_results.
bench_web() {
  build_web release
  build_web dev
  node bench/web/web_bench.mjs
}

# The server shares state between its HTTP workers, its event loop, the write queue and the
# checkpointer: its tests run again under ThreadSanitizer, built with only what they need.
test_server_tsan() {
  cmake -S . -B build/tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTSAN=ON -DBUILD_BENCH=OFF >/dev/null
  cmake --build build/tsan -j "$jobs" --target server_lib game_server server_tests
  ctest --test-dir build/tsan -j "$jobs" --output-on-failure --timeout 600 -L '^server$'
}

# The parsers of outside input under libFuzzer, each for `seconds`, all at once. New inputs
# go to build/fuzz/corpus (the committed seeds stay as they are); a crash, leak, sanitizer
# report, failed check or hang leaves its input in build/fuzz/findings and fails the run.
run_fuzz() {
  local seconds=$1
  cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFUZZ=ON \
        -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
  cmake --build build/fuzz -j "$jobs"
  mkdir -p build/fuzz/logs
  local pids=() names=() failed=0
  for program in build/fuzz/fuzz/*_fuzz; do
    local name
    name=$(basename "$program" _fuzz)
    mkdir -p "build/fuzz/corpus/$name" "build/fuzz/findings/$name"
    "$program" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
      -artifact_prefix="build/fuzz/findings/$name/" "build/fuzz/corpus/$name" "fuzz/corpus/$name" \
      >"build/fuzz/logs/$name.log" 2>&1 &
    pids+=($!)
    names+=("$name")
  done
  for i in "${!pids[@]}"; do
    if wait "${pids[$i]}"; then
      echo "fuzz ${names[$i]}: $(grep -a -m1 'stat::number_of_executed_units' "build/fuzz/logs/${names[$i]}.log" | awk '{print $2}') runs, no fault"
    else
      failed=1
      echo "fuzz ${names[$i]}: FAULT (build/fuzz/logs/${names[$i]}.log, input in build/fuzz/findings/${names[$i]}/)" >&2
      grep -a -A12 -m1 'ERROR\|check failed' "build/fuzz/logs/${names[$i]}.log" >&2 || tail -20 "build/fuzz/logs/${names[$i]}.log" >&2
    fi
  done
  return "$failed"
}

# Every benchmark program under build/bench, one after another, with the figures in
# build/bench_results/NAME.json. Fails when a program does not run to its end or one of its
# benchmarks reports an error (a check inside it failed). BENCH_BRIEF=1 shortens the
# benchmarks that run for a set time.
run_benches() {
  local min_time=$1 failed=0
  mkdir -p build/bench_results
  for program in build/bench/*; do
    [ -f "$program" ] && [ -x "$program" ] || continue
    local name results
    name=$(basename "$program")
    results="build/bench_results/$name.json"
    echo "== $name"
    if ! SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$program" --benchmark_min_time="$min_time" \
        --benchmark_out="$results" --benchmark_out_format=json; then
      failed=1
      echo "bench $name: FAILED (it did not run to its end)" >&2
    elif grep -q '"error_occurred": true' "$results"; then
      failed=1
      echo "bench $name: FAILED ($(grep -m1 -o '"error_message": "[^"]*"' "$results"))" >&2
    fi
  done
  return "$failed"
}

# The game against a local server on the development address, its database in the user
# data folder; a server already answering there is used as it is. Off-screen without a display.
# A release build goes to the production server unless told otherwise: the game is told the
# local address unless ARGS name a server.
DEV_PORT=3000
server_pid=""
port_answers() { (exec 3<>"/dev/tcp/127.0.0.1/$DEV_PORT") 2>/dev/null; }

# play GAME [ARGS]: GAME is the program, build/cats or build/dev/cats.
play() {
  local game=$1
  shift
  local args=("$@") arg named=""
  for arg in "$@"; do
    if [[ $arg == --server=?* ]]; then named=yes; fi
  done
  [ -n "$named" ] || args+=("--server=http://127.0.0.1:$DEV_PORT")
  local data="${PLIMM_USER_DATA:-${XDG_DATA_HOME:-$HOME/.local/share}/plimm}"
  mkdir -p "$data"
  if ! port_answers; then
    build/server/game_server --port="$DEV_PORT" --db="$data/game.db" >>"$data/server.log" 2>&1 &
    server_pid=$!
    trap 'if [ -n "${server_pid:-}" ]; then kill "$server_pid" 2>/dev/null || true; fi' EXIT
    for _ in $(seq 100); do port_answers && break; sleep 0.05; done
  fi
  if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    export SDL_VIDEODRIVER=offscreen
    echo "No display: the game runs off-screen (close it with Ctrl+C)."
  fi
  local status=0
  "$game" "${args[@]}" || status=$?
  if [ -n "${server_pid:-}" ]; then
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
    server_pid=""
  fi
  return "$status"
}

# run [--developer] [ARGS]: the players' build, or with --developer (anywhere in ARGS) the
# developer build.
run() {
  local game=build/cats args=() arg
  for arg in "$@"; do
    if [ "$arg" = --developer ]; then game=build/dev/cats; else args+=("$arg"); fi
  done
  [ "$game" = build/cats ] || build_developer
  play "$game" "${args[@]}"
}

# The sources as .clang-format lays them out: a file that differs fails the test command.
check_format() {
  find . \( -path ./build -o -path ./node_modules -o -path ./.git \) -prune -o \
    \( -name '*.cpp' -o -name '*.h' \) -print0 | xargs -0 clang-format --dry-run --Werror
}

main() {
  cd "$(dirname "$0")"
  local mode=${1:-run}
  case $mode in
    run|test|fuzz|bench|web) ;;
    *)
      echo "usage: ./build.sh run [--developer] [ARGS]|web [--developer]|test|bench|fuzz" >&2
      exit 2
      ;;
  esac
  install_missing
  setup/npm_packages.sh
  setup/fonts.sh
  setup/phrase_models.sh
  build_release
  case $mode in
    run)
      run "${@:2}"
      ;;
    test)
      check_format
      build_tests
      mkdir -p build/screenshots
      ctest --test-dir build/asan -j "$jobs" --output-on-failure --timeout 600
      test_server_tsan
      test_web
      run_fuzz "${FUZZ_SMOKE_SECONDS:-5}"
      BENCH_BRIEF=1 run_benches 0.01
      WEB_BENCH_RUNS=1 bench_web
      ;;
    web)
      local type=release
      [ "${2:-}" = --developer ] && type=dev
      build_web "$type"
      serve_web "$type"
      ;;
    fuzz)
      run_fuzz "${FUZZ_SECONDS:-60}"
      ;;
    bench)
      run_benches 0.2
      bench_web
      ;;
  esac
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  main "$@"
fi
