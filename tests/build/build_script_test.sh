#!/usr/bin/env bash
# build.sh's commands with stand-ins for cmake, the game, the server and the benchmarks, in a
# temporary folder laid out as the build leaves it:
#   - the players' build (build/) carries the feature "release", the developer builds none;
#   - `run` tells the game the local server unless the arguments name one; `--developer`
#     plays build/dev/cats;
#   - the benchmark runner runs every program (not folders), and fails when one fails or
#     reports an error.
# usage: build_script_test.sh REPO
set -euo pipefail
repo=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
expect_eq() {  # what expected actual
  [ "$2" = "$3" ] || fail "$1: expected '$2', got '$3'"
}
expect_has() {  # what needle haystack
  [[ $3 == *"$2"* ]] || fail "$1: '$2' not in '$3'"
}
expect_lacks() {
  [[ $3 != *"$2"* ]] || fail "$1: '$2' in '$3'"
}

# Stand-ins: cmake records its arguments; a game records its own; the server listens on its port.
mkdir -p bin build/server build/dev
cat >bin/cmake <<'STUB'
#!/usr/bin/env bash
echo "$*" >>"$WORK/cmake.log"
STUB
cat >build/cats <<'STUB'
#!/usr/bin/env bash
echo "$0 $*" >"$WORK/game.log"
STUB
cp build/cats build/dev/cats
cat >build/server/game_server <<'STUB'
#!/usr/bin/env python3
import socket, sys
port = int(next(a for a in sys.argv if a.startswith("--port=")).split("=")[1])
s = socket.socket()
s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
s.bind(("127.0.0.1", port))
s.listen()
while True:
    s.accept()[0].close()
STUB
chmod +x bin/cmake build/cats build/dev/cats build/server/game_server
export WORK=$work PATH="$work/bin:$PATH" PLIMM_USER_DATA="$work/data"
unset DISPLAY WAYLAND_DISPLAY

# shellcheck source=../../build.sh
source "$repo/build.sh"
set +e  # the cases look at statuses themselves
jobs=1
DEV_PORT=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
local_server="--server=http://127.0.0.1:$DEV_PORT"

# --- Which build carries which features
build_configure() {  # the configure line of the build in $1
  grep -- "-B $1 " "$work/cmake.log" | head -1
}
rm -f cmake.log
build_release
build_developer
build_tests
expect_has "players' build" "-DGAME_FEATURES=release" "$(build_configure build)"
expect_has "developer build" "-DGAME_FEATURES= " "$(build_configure build/dev) "
expect_has "test build" "-DGAME_FEATURES= " "$(build_configure build/asan) "

# --- run: the game and its arguments
build_developer() { echo built >"$work/developer.log"; }
while IFS='|' read -r args want_game want_args; do
  rm -f game.log developer.log
  # shellcheck disable=SC2086
  (run $args >/dev/null)
  game=$(cut -d' ' -f1 game.log 2>/dev/null)
  got_args=$(cut -d' ' -f2- game.log 2>/dev/null)
  expect_eq "run $args: the game" "$want_game" "$game"
  expect_eq "run $args: its arguments" "${want_args//LOCAL/$local_server}" "$got_args"
  if [ "$want_game" = build/dev/cats ]; then
    [ -f developer.log ] || fail "run $args: the developer build was not made"
  else
    [ ! -f developer.log ] || fail "run $args: a developer build was made"
  fi
done <<'CASES'
|build/cats|LOCAL
--market=ru|build/cats|--market=ru LOCAL
--server=http://example.test:1|build/cats|--server=http://example.test:1
--server=|build/cats|--server= LOCAL
--developer|build/dev/cats|LOCAL
--market=global --developer|build/dev/cats|--market=global LOCAL
CASES
if port_answers; then fail "run: the local server still answers after the game"; fi

# --- The benchmark runner
mkdir -p build/bench/CMakeFiles
touch build/bench/Makefile
write_bench() {  # name exit-status error-occurred
  cat >"build/bench/$1" <<STUB
#!/usr/bin/env bash
for a in "\$@"; do case \$a in --benchmark_out=*) out=\${a#*=};; esac; done
echo "\$*" >"$work/ran_$1"
echo "{\"benchmarks\": [{\"name\": \"BM_X\", \"error_occurred\": $3, \"error_message\": \"a check failed\"}]}" >"\$out"
exit $2
STUB
  chmod +x "build/bench/$1"
}
ran() { [ -f "ran_$1" ] && cat "ran_$1"; }
write_bench good_bench 0 false
rm -f ran_*
(run_benches 0.01 >/dev/null 2>&1)
expect_eq "benches that all pass" 0 $?
expect_has "a bench is run briefly" "--benchmark_min_time=0.01" "$(ran good_bench)"
for failing in "crashing_bench 139 false" "erring_bench 0 true"; do
  set -- $failing
  write_bench "$@"
  rm -f ran_*
  (run_benches 0.01 >/dev/null 2>&1)
  expect_eq "a failing bench ($1) fails the run" 1 $?
  expect_has "the others still run beside $1" "--benchmark_min_time" "$(ran good_bench)"
  rm "build/bench/$1"
done

if [ "$failures" -gt 0 ]; then
  echo "$failures failure(s)" >&2
  exit 1
fi
echo "build.sh: all cases pass"
