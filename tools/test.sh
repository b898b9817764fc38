#!/usr/bin/env bash
# Builds everything and runs every test: logic and widget tests, the
# end-to-end test under a real X server, the logic tests once more under
# AddressSanitizer and UndefinedBehaviorSanitizer, and each fuzzer briefly.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh test
jobs=$(nproc)

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DCANTRIX_GUI=OFF -DCANTRIX_BENCH=OFF \
  -DCANTRIX_SANITIZE=ON >/dev/null
cmake --build build-sanitize -j"$jobs"
ctest --test-dir build-sanitize --output-on-failure -j"$jobs"

CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCANTRIX_GUI=OFF -DCANTRIX_TESTS=OFF -DCANTRIX_BENCH=OFF -DCANTRIX_FUZZ=ON >/dev/null
cmake --build build-fuzz -j"$jobs"
for fuzzer in build-fuzz/fuzz/*_fuzz; do
  name=$(basename "$fuzzer")
  corpus=build-fuzz/corpus/$name
  mkdir -p "$corpus"
  echo "Fuzzing $name for ${FUZZ_SECONDS:-20} s"
  "$fuzzer" -max_total_time="${FUZZ_SECONDS:-20}" -print_final_stats=0 "$corpus" data 2>&1 | tail -n 2
done
echo "All tests passed."
