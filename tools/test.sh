#!/usr/bin/env bash
# Builds everything and runs every test: the logic and widget tests and the
# end-to-end test under a real X server, all of them once more on a build with
# AddressSanitizer and UndefinedBehaviorSanitizer, and each fuzzer briefly
# (FUZZ_SECONDS, 20 by default) from its seeds and kept corpus.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh test
# Where a desktop session has none, the run gets a runtime folder of its own:
# without one, the sound server's client library makes a folder in /tmp and
# a program that a test ends without its clean-up leaves its one-copy lock
# and socket there.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  XDG_RUNTIME_DIR=$(mktemp -d)
  export XDG_RUNTIME_DIR
  trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
fi
jobs=$(nproc)
cache=()
if command -v ccache >/dev/null; then
  cache=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo "${cache[@]}" >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

# The sanitizer options and leak suppressions come with each test
# (tests/CMakeLists.txt); the end-to-end test runs this build's program.
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DCANTRIX_BENCH=OFF \
  -DCANTRIX_SANITIZE=ON "${cache[@]}" >/dev/null
cmake --build build-sanitize -j"$jobs"
ctest --test-dir build-sanitize --output-on-failure -j"$jobs"

CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCANTRIX_GUI=OFF -DCANTRIX_TESTS=OFF -DCANTRIX_BENCH=OFF -DCANTRIX_FUZZ=ON \
  "${cache[@]}" >/dev/null
cmake --build build-fuzz -j"$jobs"
for source in fuzz/*_fuzz.cpp; do
  name=$(basename "$source" .cpp)
  log=build-fuzz/$name.log
  echo "Fuzzing $name for ${FUZZ_SECONDS:-20} s"
  if ! fuzz/fuzz.sh "build-fuzz/fuzz/$name" -max_total_time="${FUZZ_SECONDS:-20}" >"$log" 2>&1; then
    cat "$log"
    echo "$name failed; the input is in build-fuzz/fuzz/artifacts/" >&2
    exit 1
  fi
  grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | tail -n 1 || true
done
echo "All tests passed."
