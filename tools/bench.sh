#!/usr/bin/env bash
# Runs the benchmarks on generated databases of 10,000 and 100,000 songs.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh test
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target benchmarks -j"$(nproc)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for n in 10000 100000; do
  /usr/bin/python3 tools/gen_large_db.py --songs "$n" --out "$work/Texts-$n.lrb"
done
echo "== Database readers (ratio to a raw scan of the same file)"
build/bench/library_bench "$work/Texts-10000.lrb" "$work/Texts-100000.lrb"
echo "== Text search that finds nothing (ratio to grep -F -c on the same file)"
build/bench/search_bench "$work/Texts-100000.lrb" zyxwvut "quantum harmonica"
echo "== Play to first sound (ratio to the FluidSynth command-line player)"
/usr/bin/python3 bench/play_start_bench.py build
