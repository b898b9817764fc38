#!/usr/bin/env bash
# Runs the benchmarks on generated databases of 10,000 and 100,000 songs.
# Every figure is printed as a ratio to its floor, measured in the same run.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh test
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target benchmarks -j"$(nproc)"
work=$(mktemp -d)
xvfb_pid=
cleanup() {
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
# A runtime folder of the run's own where the session has none (see test.sh).
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  mkdir -m 700 "$work/runtime"
  export XDG_RUNTIME_DIR="$work/runtime"
fi
for n in 10000 100000; do
  /usr/bin/python3 tools/gen_large_db.py --songs "$n" --out "$work/Texts-$n.lrb"
done
dbs=("$work/Texts-10000.lrb" "$work/Texts-100000.lrb")
# Memory per title byte is also measured where the titles outweigh the
# program's fixed share: a database of 1,000,000 songs (510 MB).
/usr/bin/python3 tools/gen_large_db.py --songs 1000000 --out "$work/Texts-1000000.lrb"

echo "== Database readers (ratio to reading the file plus one memchr pass over its bytes)"
build/bench/library_bench "${dbs[@]}"
echo "== Text search that finds nothing (ratio to LC_ALL=C grep -F -c on the same file)"
build/bench/search_bench "$work/Texts-100000.lrb" zyxwvut "quantum harmonica"
echo "== Song page (ratio to the reader plus a QTextEdit built in one pass)"
QT_QPA_PLATFORM=offscreen build/bench/page_bench "${dbs[@]}" 2>/dev/null
echo "== Songbook PDF (ratio to printing the same song pages with QPrinter); a book of 100,000 songs cancelled"
QT_QPA_PLATFORM=offscreen build/bench/songbook_bench data/Texts.lrb "$work/Texts-100000.lrb" 2>/dev/null
echo "== Start-up to the first paint and memory (ratio to a minimal Qt program), under Xvfb"
exec 3<> "$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
display=$(head -n1 "$work/display")
DISPLAY=":$display" build/bench/start_bench build/cantrix/Cantrix build/bench/minimal_start \
  build/cantrix/Lang "${dbs[@]}" "$work/Texts-1000000.lrb"
echo "== One poll of the player follower (CPU time), under Xvfb"
DISPLAY=":$display" build/bench/follower_bench 10000
echo "== Play to first sound (ratio to the FluidSynth command-line player)"
/usr/bin/python3 bench/play_start_bench.py build
